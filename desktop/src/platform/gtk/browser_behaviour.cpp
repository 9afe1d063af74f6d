// What the window does for the page the way a browser would: windows opened
// by script, downloads, and files dropped on the window.
#include "platform/gtk/browser_behaviour.hpp"

#include <gtk/gtk.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "shell/download_name.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// The size of a window the page opens without asking for one.
constexpr int kScriptWindowWidth = 900;
constexpr int kScriptWindowHeight = 700;

bool carries_files(GdkDragContext* context) {
  GdkAtom files = gdk_atom_intern_static_string("text/uri-list");
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr;
       target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == files) return true;
  }
  return false;
}

// Returning TRUE stops the emission before the web view's own handler.
gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!carries_files(context)) return FALSE;
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!carries_files(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (carries_files(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title != nullptr ? title : "");
}

void on_ready_to_show(WebKitWebView* view, gpointer window) {
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry;
  webkit_window_properties_get_geometry(properties, &geometry);
  gtk_window_set_default_size(GTK_WINDOW(window),
                              geometry.width > 0 ? geometry.width : kScriptWindowWidth,
                              geometry.height > 0 ? geometry.height : kScriptWindowHeight);
  gtk_widget_show_all(GTK_WIDGET(window));
}

void on_close(WebKitWebView*, gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
}

// A window the page opens shares the page's scripts and command bridge,
// whatever content manager it is made with (even opened with "noopener", when
// the bridge's own opener test cannot tell it from the main window), so it
// never shows an address of the local scheme.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !is_local_scheme(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* window_for_view(WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "close", G_CALLBACK(on_close), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), window);
  keep_file_drops_from_page(view);
  open_script_windows(view);
  return window;
}

// A page of the local origin the page opens shows in a window of its own,
// as in a browser, but in a web view no page shares: an empty content
// manager, so no page scripts and no bridge. The opener's handle is null, as
// for a window opened with "noopener".
void open_local_page_apart(WebKitWebView* opener, const std::string& document) {
  GObjectPtr<WebKitUserContentManager> content = adopt(webkit_user_content_manager_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                            webkit_web_view_get_context(opener),
                                            "user-content-manager", content.get(), "settings",
                                            webkit_web_view_get_settings(opener), nullptr));
  GtkWidget* window = window_for_view(view);
  gtk_window_set_default_size(GTK_WINDOW(window), kScriptWindowWidth, kScriptWindowHeight);
  webkit_web_view_load_uri(view, document.c_str());
  gtk_widget_show_all(window);
}

GtkWidget* on_create(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = uri != nullptr ? uri : "";
  if (std::optional<std::string> document = local_document_for(address)) {
    open_local_page_apart(opener, *document);
    return nullptr;
  }
  if (is_local_scheme(address)) return nullptr;
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  GtkWidget* window = window_for_view(view);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready_to_show), window);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  return GTK_WIDGET(view);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const std::string& folder = *static_cast<std::string*>(data);
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = unique_file_name(
      safe_download_name(suggested != nullptr ? suggested : ""), [&folder](const std::string& n) {
        return g_file_test((folder + "/" + n).c_str(), G_FILE_TEST_EXISTS);
      });
  GCharPtr uri(g_filename_to_uri((folder + "/" + name).c_str(), nullptr, nullptr));
  if (uri) webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer folder) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), folder);
}

}  // namespace

void keep_file_drops_from_page(WebKitWebView* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
}

void open_script_windows(WebKitWebView* view) {
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

void save_downloads(WebKitWebContext* context, std::string folder) {
  // Lives as long as the web context, which lives until the process ends.
  auto* kept = new std::string(std::move(folder));
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), kept);
}

}  // namespace velbrook
