#include "platform/gtk/page_scripts.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/bridge_script.hpp"
#include "bridge/byte_transport.hpp"
#include "platform/gtk/main_thread_gtk.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// Answers go back on the main thread. The channel is shared with the worker
// that answers, but its WebKit references are taken, used and let go of on
// the main thread only (`MainThread::share`).
class ScriptReply final : public ReplyChannel, public std::enable_shared_from_this<ScriptReply> {
 public:
  // `window` lives as long as the process.
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context, WindowState* window)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(ref(context)),
        view_(ref(window->view)),
        window_(window) {}

  void send(std::string text) override {
    main_thread().run([self = shared_from_this(), text = std::move(text)] {
      GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(self->context_.get(), text.c_str()));
      webkit_script_message_reply_return_value(self->reply_.get(), value.get());
    });
  }

  // The reply names the token first, so the page is usually waiting when the
  // bytes come in; they follow on the same channel to the web view's process.
  void send_bytes(FileBytes bytes) override {
    auto held = std::make_shared<FileBytes>(std::move(bytes));
    main_thread().run([self = shared_from_this(), held] {
      std::string token = byte_result_token();
      GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(
          self->context_.get(), (std::string(kBytesReplyPrefix) + token).c_str()));
      webkit_script_message_reply_return_value(self->reply_.get(), value.get());
      self->window_->bytes.hand_over(self->view_.get(), std::move(token), std::move(*held));
    });
  }

 private:
  std::unique_ptr<WebKitScriptMessageReply, ReleaseWith<webkit_script_message_reply_unref>> reply_;
  GObjectPtr<JSCContext> context_;
  GObjectPtr<WebKitWebView> view_;
  WindowState* window_;
};

// Only the bridge's own script world has the channel, and the bridge runs
// only in local top documents: a frame or a window of another origin cannot
// post here. The window's address is checked as well, and the dispatcher
// checks the document's origin the bridge names.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  std::shared_ptr<ScriptReply> channel = main_thread().share(
      std::make_unique<ScriptReply>(reply, jsc_value_get_context(value), window));
  // Every byte of the text, NUL bytes included, so that the dispatcher sees
  // what was sent and not a part of it.
  std::string text;
  if (jsc_value_is_string(value)) {
    GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    text.assign(data != nullptr ? data : "", size);
  }
  const char* uri = webkit_web_view_get_uri(window->view);
  CommandSender sender{window->settings->label, uri != nullptr ? uri : "",
                       uri != nullptr && is_local_document(uri)};
  window->plan->on_command(text, sender, std::move(channel));
  return TRUE;
}

// Like the command channel, the theme channel exists only in the bridge's own
// script world of local top documents; the address is checked all the same.
void on_theme_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  const char* uri = webkit_web_view_get_uri(window->view);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (uri == nullptr || !is_local_document(uri) || !jsc_value_is_string(value)) return;
  GCharPtr theme(jsc_value_to_string(value));
  if (std::optional<Rgb> colour = window->plan->on_theme(theme.get())) {
    window->background.paint(window->view, *colour);
  }
}

}  // namespace

GObjectPtr<WebKitUserContentManager> page_scripts_for(WindowState& window) {
  const WindowShellPlan& plan = *window.plan;
  GObjectPtr<WebKitUserContentManager> content = adopt(webkit_user_content_manager_new());
  // Local top documents only: the view shows every local page as one
  // (`show_local_addresses_as_documents`). Windows the page opens share these
  // scripts, but never load the local scheme (`open_script_windows`).
  const std::string local_pattern = local_documents_pattern();
  const gchar* allow[] = {local_pattern.c_str(), nullptr};
  const std::string world(kBridgeWorld);
  using UserScript = std::unique_ptr<WebKitUserScript, ReleaseWith<webkit_user_script_unref>>;
  const auto add = [&](const std::string& source, const char* in_world) {
    UserScript script(
        in_world != nullptr
            ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               in_world, allow, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
  };
  add(plan.bridge_script, world.c_str());
  add(plan.theme_script, world.c_str());
  for (const std::string& source : plan.page_scripts) add(source, nullptr);
  const std::string channel(kBridgeChannel);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content.get(), channel.c_str(), world.c_str());
  const std::string signal = "script-message-with-reply-received::" + channel;
  g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(on_script_message), &window);
  const std::string theme_channel(kThemeChannel);
  webkit_user_content_manager_register_script_message_handler_in_world(
      content.get(), theme_channel.c_str(), world.c_str());
  g_signal_connect(content.get(), ("script-message-received::" + theme_channel).c_str(),
                   G_CALLBACK(on_theme_message), &window);
  return content;
}

}  // namespace velbrook
