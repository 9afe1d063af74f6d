#include "platform/gtk/local_documents.hpp"

#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// WebKit tells a frame's navigation from the top document's only to its own
// process: a frame sent to the bare origin would bring the view there. None
// of the client's frames are.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !is_local_scheme(uri) || is_local_document(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  if (std::optional<std::string> document = local_document_for(uri)) {
    webkit_web_view_load_uri(view, document->c_str());
  }
  return TRUE;
}

}  // namespace

void show_local_addresses_as_documents(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace velbrook
