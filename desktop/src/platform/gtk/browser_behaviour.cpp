// What the window does for the page the way a browser would: windows opened
// by script, downloads, and files dropped on the window.
#include "platform/gtk/browser_behaviour.hpp"

#include <gtk/gtk.h>

#include "shell/download_name.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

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

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || !is_local_address(uri)) return FALSE;
  // The command bridge and its key belong to the main window's pages only.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_title_changed(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(GTK_WINDOW(window), title != nullptr ? title : "");
}

void on_ready_to_show(WebKitWebView* view, gpointer window) {
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry;
  webkit_window_properties_get_geometry(properties, &geometry);
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : 900,
                              geometry.height > 0 ? geometry.height : 700);
  gtk_widget_show_all(GTK_WIDGET(window));
}

void on_close(WebKitWebView*, gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
}

GtkWidget* on_create(WebKitWebView* opener, WebKitNavigationAction*, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready_to_show), window);
  g_signal_connect(view, "close", G_CALLBACK(on_close), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), window);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  keep_file_drops_from_page(view);
  open_script_windows(view);
  return GTK_WIDGET(view);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const std::string& folder = *static_cast<std::string*>(data);
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = unique_file_name(
      safe_download_name(suggested != nullptr ? suggested : ""), [&folder](const std::string& n) {
        return g_file_test((folder + "/" + n).c_str(), G_FILE_TEST_EXISTS);
      });
  gchar* uri = g_filename_to_uri((folder + "/" + name).c_str(), nullptr, nullptr);
  if (uri != nullptr) webkit_download_set_destination(download, uri);
  g_free(uri);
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
