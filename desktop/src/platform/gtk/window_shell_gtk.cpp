// The window shell over GTK and WebKitGTK: the event loop, the configured
// windows and their web views. The rest of this folder is what they are made
// of; it all turns window-system and web-view events into calls of the
// platform-neutral shell and carries its answers back.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/panic.hpp"
#include "platform/gtk/browser_behaviour.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/local_documents.hpp"
#include "platform/gtk/main_thread_gtk.hpp"
#include "platform/gtk/page_scripts.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/window_registry.hpp"
#include "platform/gtk/window_state.hpp"
#include "platform/window_shell.hpp"
#include "shell/hardware_renderer.hpp"

namespace velbrook {

struct LoopState {
  const WindowShellPlan* plan = nullptr;
  WebKitWebContext* web_context = nullptr;
  int open_windows = 0;
  // The windows created at start, shown before their web views exist.
  std::vector<WindowState*> starting;
  bool views_made = false;
};

namespace {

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
  auto* state = new WindowState{.plan = &plan, .loop = &loop, .settings = &settings};
  state->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(state->window);
  apply_window_settings(window, settings);
  state->background.add_to(state->window);
  state->background.paint(nullptr, plan.window_background);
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
  GObjectPtr<WebKitUserContentManager> content = page_scripts_for(state);

  // Composited through the GPU where there is one; else drawn without GL,
  // whose emulation in software was slower to the screen and larger
  // (shell/hardware_renderer.hpp).
  const WebKitHardwareAccelerationPolicy policy = hardware_renderer_present()
                                                      ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  GObjectPtr<WebKitSettings> view_settings =
      adopt(webkit_settings_new_with_settings("hardware-acceleration-policy", policy, nullptr));
  state.view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", state.loop->web_context, "user-content-manager",
      content.get(), "settings", view_settings.get(), nullptr));
  state.bytes.watch(state.view);
  state.background.paint(state.view, plan.window_background);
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
// ends the program). Every other event goes on to GTK.
void close_behind_modal(GdkEvent* event, gpointer) {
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
  loop->web_context = make_web_context(*loop->plan);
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
  bool awaiting_first_frame = false;
  for (const WindowSettings& settings : loop->plan->context->windows) {
    if (!settings.create_at_start) continue;
    WindowState* state = open_window(*loop, settings);
    loop->starting.push_back(state);
    if (settings.visible && !awaiting_first_frame) {
      awaiting_first_frame = true;
      g_signal_connect_after(state->window, "draw", G_CALLBACK(on_first_draw), loop);
    }
  }
  if (awaiting_first_frame) {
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
  GError* failure = nullptr;
  const bool opened = gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &failure);
  GErrorPtr error(failure);
  if (opened) {
    gdk_set_program_class(application_id.c_str());
    return std::nullopt;
  }
  return error ? error->message : "the display cannot be opened";
}

void run_window_shell(const WindowShellPlan& plan) {
  main_thread();  // this thread runs the loop
  gdk_event_handler_set(close_behind_modal, nullptr, nullptr);
  LoopState loop;
  loop.plan = &plan;
  g_idle_add(on_loop_ready, &loop);
  gtk_main();
}

}  // namespace velbrook
