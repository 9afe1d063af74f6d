// The GTK and WebKitGTK glue: turns window-system and web-view events into
// calls of the platform-neutral shell and carries its answers back.
#include <gio/gunixfdlist.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge_script.hpp"
#include "bridge/byte_transport.hpp"
#include "core/panic.hpp"
#include "platform/gtk/browser_behaviour.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/local_documents.hpp"
#include "platform/gtk/window_registry.hpp"
#include "platform/window_shell.hpp"
#include "shell/hardware_renderer.hpp"
#include "shell/local_origin.hpp"
#include "shell/window_theme.hpp"

namespace velbrook {
namespace {

struct WindowState;

struct LoopState {
  const WindowShellPlan* plan = nullptr;
  WebKitWebContext* web_context = nullptr;
  int open_windows = 0;
  // The windows created at start, shown before their web views exist.
  std::vector<WindowState*> starting;
  bool views_made = false;
};

struct WindowState {
  const WindowShellPlan* plan;
  LoopState* loop;
  const WindowSettings* settings;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Open files handed to the web view's process, by token, with their share
  // of the read budget until the extension there is done with them. Main
  // thread only.
  std::map<std::string, ReadBudget::Hold> open_files;
  // The window's own background, behind the web view until it draws.
  GObjectPtr<GtkCssProvider> background;
  bool closed = false;
};

// Sends a byte result to the web view's process chunk by chunk, one chunk per
// turn of the event loop so that the window keeps drawing and answering while
// a large file goes. The bytes keep their share of the read budget until the
// last chunk has gone. Lives and dies on the main thread.
class ByteSender {
 public:
  static void start(WebKitWebView* view, std::string token, FileBytes bytes) {
    auto* sender = new ByteSender(view, std::move(token), std::move(bytes));
    if (sender->send_next()) {
      g_idle_add_full(
          G_PRIORITY_DEFAULT_IDLE,
          [](gpointer data) -> gboolean {
            return static_cast<ByteSender*>(data)->send_next() ? G_SOURCE_CONTINUE
                                                               : G_SOURCE_REMOVE;
          },
          sender, [](gpointer data) { delete static_cast<ByteSender*>(data); });
    } else {
      delete sender;
    }
  }

 private:
  ByteSender(WebKitWebView* view, std::string token, FileBytes bytes)
      : view_(ref(view)),
        token_(std::move(token)),
        bytes_(std::make_shared<FileBytes>(std::move(bytes))),
        chunks_(byte_chunks(bytes_->bytes.size())) {}

  // Whether chunks are left.
  bool send_next() {
    const ByteChunk chunk = chunks_[next_++];
    // The chunk's bytes stay where they are until the message has been written.
    auto* keep = new std::shared_ptr<FileBytes>(bytes_);
    GBytesPtr data(g_bytes_new_with_free_func(
        bytes_->bytes.data() + chunk.offset, chunk.length,
        [](gpointer p) { delete static_cast<std::shared_ptr<FileBytes>*>(p); }, keep));
    GVariant* fields[] = {g_variant_new_string(token_.c_str()),
                          g_variant_new_uint64(bytes_->bytes.size()),
                          g_variant_new_uint64(chunk.offset),
                          g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, data.get(), TRUE)};
    GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
    const std::string name(kBytesMessage);
    webkit_web_view_send_message_to_page(
        view_.get(), webkit_user_message_new(name.c_str(), parameters), nullptr, nullptr, nullptr);
    return next_ < chunks_.size();
  }

  GObjectPtr<WebKitWebView> view_;
  std::string token_;
  std::shared_ptr<FileBytes> bytes_;
  std::vector<ByteChunk> chunks_;
  std::size_t next_ = 0;
};

// Hands an open file to the web view's process in one message; the message
// takes the descriptor over.
void send_open_file(WebKitWebView* view, const std::string& token, FileBytes& file) {
  const int fd = file.file.release();
  GObjectPtr<GUnixFDList> fds = adopt(g_unix_fd_list_new_from_array(&fd, 1));
  const std::string name(kFileMessage);
  const std::string type(kFileMessageType);
  GVariant* parameters =
      g_variant_new(type.c_str(), token.c_str(), static_cast<guint64>(file.size));
  webkit_web_view_send_message_to_page(
      view, webkit_user_message_new_with_fd_list(name.c_str(), parameters, fds.get()), nullptr,
      nullptr, nullptr);
}

// The extension is done with an open file: its share of the budget goes back.
gboolean on_page_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (std::string_view(webkit_user_message_get_name(message)) != kFileDoneMessage) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const std::string type(kFileDoneMessageType);
  if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type.c_str()))) {
    const gchar* token = nullptr;
    g_variant_get(parameters, "(&s)", &token);
    static_cast<WindowState*>(data)->open_files.erase(token);
  }
  return TRUE;
}

// The extension went with its process; so did whatever it held.
void on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<WindowState*>(data)->open_files.clear();
}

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
      if (held->is_file()) {
        send_open_file(self->view_.get(), token, *held);
        self->window_->open_files.insert_or_assign(std::move(token), std::move(held->hold));
      } else {
        ByteSender::start(self->view_.get(), std::move(token), std::move(*held));
      }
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

// The colour the window and its web view show wherever the page has not
// painted (before its first frame, between documents).
void paint_background(WindowState& window, Rgb colour) {
  const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
  if (window.view != nullptr) webkit_web_view_set_background_color(window.view, &rgba);
  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", colour.red,
                colour.green, colour.blue);
  gtk_css_provider_load_from_data(window.background.get(), css, -1, nullptr);
}

// Like the command channel, the theme channel exists only in the bridge's own
// script world of local top documents; the address is checked all the same.
void on_theme_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  const char* uri = webkit_web_view_get_uri(window->view);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (uri == nullptr || !is_local_document(uri) || !jsc_value_is_string(value)) return;
  std::unique_ptr<char, ReleaseWith<g_free>> theme(jsc_value_to_string(value));
  if (std::optional<Rgb> colour = window->plan->on_theme(theme.get())) {
    paint_background(*window, *colour);
  }
}

// Takes the body over without copying it.
template <typename Body>
GBytesPtr bytes_owning(Body body) {
  auto* owned = new Body(std::move(body));
  return GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<Body*>(p); }, owned));
}

// `answer.body` is ignored: the body is `bytes`.
void finish(WebKitURISchemeRequest* request, const AssetResponse& answer, GBytesPtr bytes) {
  GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response = adopt(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        soup_status_get_phrase(answer.status));
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // The response takes the headers over.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* plan = static_cast<const WindowShellPlan*>(data);
  AssetResponse answer = plan->serve(webkit_uri_scheme_request_get_uri(request));
  GBytesPtr body = bytes_owning(std::move(answer.body));
  finish(request, answer, std::move(body));
}

// When the web view's processes start giving memory back. WebKit's default
// limit is the machine's memory (at most 3 GB), so a long session kept its
// caches until a third of that; here the conservative policy (caches, decoded
// data) starts at a third of 1 GB and the strict one at half. No process is
// ever killed (a kill threshold of 0).
constexpr guint kMemoryLimitMb = 1024;

using MemoryPressurePtr = std::unique_ptr<WebKitMemoryPressureSettings,
                                          ReleaseWith<webkit_memory_pressure_settings_free>>;

MemoryPressurePtr memory_pressure() {
  MemoryPressurePtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kMemoryLimitMb);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  return settings;
}

// Lives as long as the process.
WebKitWebContext* make_web_context(LoopState& loop) {
  const WindowShellPlan& plan = *loop.plan;
  std::string data = plan.profile_folder + "/data";
  std::string cache = plan.profile_folder + "/cache";
  MemoryPressurePtr pressure = memory_pressure();
  // The network process's, before it starts.
  webkit_website_data_manager_set_memory_pressure_settings(pressure.get());
  GObjectPtr<WebKitWebsiteDataManager> manager = adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                  manager.get(), "memory-pressure-settings",
                                                  pressure.get(), nullptr));
  // One document that never navigates to another: no page cache for going
  // back, no memory cache of resources the page already holds.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // Secure (a secure context: crypto.subtle, clipboard writes) and CORS-enabled
  // (module scripts, credentialed fetch to the backend). Not "local": that
  // refuses module workers (the PDF worker) and navigations from web pages back
  // to the local origin (the identity provider's redirect).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, plan.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, plan.scheme.c_str());
  webkit_web_context_register_uri_scheme(context, plan.scheme.c_str(), on_scheme_request,
                                         const_cast<WindowShellPlan*>(&plan), nullptr);
  // Byte results reach the page through the shell's extension in the web
  // view's process (bridge/byte_transport.hpp).
  webkit_web_context_set_web_extensions_directory(context, plan.web_extensions_folder.c_str());
  save_downloads(context, plan.downloads_folder);
  return context;
}

GObjectPtr<GdkPixbuf> icon_pixbuf(const WindowIcon& icon) {
  if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
    return nullptr;
  }
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
}

// Windows the page opened by script do not count: the program ends when the
// configured windows are gone.
void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  window->closed = true;
  forget_window(window->settings->label);
  if (--window->loop->open_windows == 0) gtk_main_quit();
}

void apply_window_settings(GtkWindow* window, const WindowSettings& w) {
  gtk_window_set_title(window, w.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(w.width), static_cast<int>(w.height));
  if (w.x && w.y) gtk_window_move(window, static_cast<int>(*w.x), static_cast<int>(*w.y));
  if (w.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, w.resizable);
  gtk_window_set_decorated(window, w.decorations);
  gtk_window_set_deletable(window, w.closable);
  gtk_window_set_keep_above(window, w.always_on_top);
  gtk_window_set_keep_below(window, w.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, w.skip_taskbar);
  if (w.visible_on_all_workspaces) gtk_window_stick(window);
  if (w.maximized) gtk_window_maximize(window);
  if (w.fullscreen) gtk_window_fullscreen(window);
}

// The window alone, in the page's background colour: shown at once, it is
// drawn before the slow creation of the web context holds the loop.
WindowState* open_window(LoopState& loop, const WindowSettings& settings) {
  const WindowShellPlan& plan = *loop.plan;
  auto* state = new WindowState{&plan, &loop, &settings, nullptr, nullptr, {}, nullptr, false};
  state->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(state->window);
  apply_window_settings(window, settings);
  state->background = adopt(gtk_css_provider_new());
  gtk_style_context_add_provider(gtk_widget_get_style_context(state->window),
                                 GTK_STYLE_PROVIDER(state->background.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  paint_background(*state, plan.window_background);
  if (GObjectPtr<GdkPixbuf> icon = icon_pixbuf(plan.context->default_window_icon)) {
    gtk_window_set_icon(window, icon.get());
  }
  register_window(settings.label, window);
  g_signal_connect(state->window, "destroy", G_CALLBACK(on_window_destroyed), state);
  ++loop.open_windows;
  if (settings.visible) {
    gtk_widget_show(state->window);
    if (settings.focus) gtk_window_present(window);
  }
  return state;
}

// The window's web view with the page scripts, loading the page.
void add_web_view(WindowState& state) {
  const WindowShellPlan& plan = *state.plan;
  const WindowSettings& settings = *state.settings;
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
  g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(on_script_message), &state);
  const std::string theme_channel(kThemeChannel);
  webkit_user_content_manager_register_script_message_handler_in_world(
      content.get(), theme_channel.c_str(), world.c_str());
  g_signal_connect(content.get(), ("script-message-received::" + theme_channel).c_str(),
                   G_CALLBACK(on_theme_message), &state);

  // Composited through the GPU where there is one; else drawn without GL,
  // whose emulation in software was slower to the screen and larger
  // (shell/hardware_renderer.hpp).
  const WebKitHardwareAccelerationPolicy policy = hardware_renderer_present()
                                                      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  GObjectPtr<WebKitSettings> drawing =
      adopt(webkit_settings_new_with_settings("hardware-acceleration-policy", policy, nullptr));
  state.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                            state.loop->web_context, "user-content-manager",
                                            content.get(), "settings", drawing.get(), nullptr));
  g_signal_connect(state.view, "user-message-received", G_CALLBACK(on_page_message), &state);
  g_signal_connect(state.view, "web-process-terminated", G_CALLBACK(on_web_process_gone), &state);
  paint_background(state, plan.window_background);
  gtk_container_add(GTK_CONTAINER(state.window), GTK_WIDGET(state.view));
  if (settings.drag_drop_enabled) keep_file_drops_from_page(state.view);
  show_local_addresses_as_documents(state.view);
  open_script_windows(state.view);

  const std::string address =
      settings.page == "index.html" ? plan.start_address : plan.origin + "/" + settings.page;
  webkit_web_view_load_uri(state.view, address.c_str());
  gtk_widget_show(GTK_WIDGET(state.view));
  // The window was shown empty, so nothing in it has the keyboard yet.
  gtk_widget_grab_focus(GTK_WIDGET(state.view));
}

// A modal dialog's grab makes GTK drop the window system's request to close
// the window behind it; a configured window closes all the same (no close
// handler is installed, so closing it destroys it, and the last one going
// ends the program).
void on_event(GdkEvent* event, gpointer) {
  if (event->type == GDK_DELETE) {
    GtkWidget* target = gtk_get_event_widget(event);
    GtkWidget* grab = gtk_grab_get_current();
    if (target != nullptr && is_configured_window(target) && grab != nullptr &&
        gtk_widget_get_toplevel(grab) != target) {
      gtk_widget_destroy(target);
      return;
    }
  }
  gtk_main_do_event(event);
}

// Once the windows have been drawn (or right away when none shows): the web
// context, the web views and the set-up step.
gboolean make_views(gpointer data) {
  auto* loop = static_cast<LoopState*>(data);
  if (std::exchange(loop->views_made, true)) return G_SOURCE_REMOVE;
  loop->web_context = make_web_context(*loop);
  for (WindowState* state : loop->starting) {
    if (!state->closed) add_web_view(*state);
  }
  loop->starting.clear();
  if (std::optional<std::string> error = loop->plan->on_ready()) {
    panic("Failed to setup app: " + *error);
  }
  return G_SOURCE_REMOVE;
}

gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer data) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_draw), data);
  // After this frame has gone to the window system.
  g_idle_add(make_views, data);
  return FALSE;
}

// A window the window manager does not map draws nothing; its web view
// still comes, a moment later.
constexpr guint kMostWaitForFirstFrameMs = 100;

gboolean on_loop_ready(gpointer data) {
  auto* loop = static_cast<LoopState*>(data);
  bool drawing = false;
  for (const WindowSettings& settings : loop->plan->context->windows) {
    if (!settings.create_at_start) continue;
    WindowState* state = open_window(*loop, settings);
    loop->starting.push_back(state);
    if (settings.visible && !drawing) {
      drawing = true;
      g_signal_connect_after(state->window, "draw", G_CALLBACK(on_first_draw), loop);
    }
  }
  if (drawing) {
    g_timeout_add(kMostWaitForFirstFrameMs, make_views, loop);
  } else {
    make_views(loop);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> init_window_system(const std::string& application_id) {
  // Desktops match windows to the program's desktop entry by their class
  // (under Wayland, the application id GTK takes from the program name): both
  // are the application's identifier, which the entry names, whatever name
  // the program was started under. GTK's start-up derives a class of its own,
  // so ours is set after it.
  g_set_prgname(application_id.c_str());
  GError* error = nullptr;
  if (gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    gdk_set_program_class(application_id.c_str());
    return std::nullopt;
  }
  std::string text = error != nullptr ? error->message : "the display cannot be opened";
  if (error != nullptr) g_error_free(error);
  return text;
}

void run_window_shell(const WindowShellPlan& plan) {
  main_thread();  // this thread runs the loop
  gdk_event_handler_set(on_event, nullptr, nullptr);
  LoopState loop;
  loop.plan = &plan;
  g_idle_add(on_loop_ready, &loop);
  gtk_main();
}

}  // namespace velbrook
