// A bare WebKitGTK window that loads the web client's build folder from disk:
// the floor the shell's start-up is measured against. No context, no
// compression, no page scripts.
//   velbrook-floor-window <dist folder>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/gtk/gobject_ptr.hpp"

namespace {

// Set once in main before the view loads, then read by each request.
std::string g_dist;

// Answers one request of the custom scheme with a file from the folder, read whole into memory
// before the reply begins.
void serve_from_disk(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  std::string file = g_dist + path;
  // A path that names no regular file gets the start page, so addresses that exist only as routes
  // inside the client still load.
  if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) file = g_dist + "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  GError* failure = nullptr;
  if (!g_file_get_contents(file.c_str(), &contents, &length, &failure)) {
    velbrook::GErrorPtr error(failure);
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // No data is passed, so the type is guessed from the file name alone.
  velbrook::GCharPtr guessed(g_content_type_guess(file.c_str(), nullptr, 0, nullptr));
  velbrook::GCharPtr mime(g_content_type_get_mime_type(guessed.get()));
  // The stream takes the contents over and releases them with g_free, so they must not be freed
  // here.
  velbrook::GObjectPtr<GInputStream> stream =
      velbrook::adopt(g_memory_input_stream_new_from_data(contents, length, g_free));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(length), mime.get());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: velbrook-floor-window <dist folder>\n");
    return 2;
  }
  g_dist = argv[1];
  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // The scheme's rights and its handler are registered before the view loads its first address,
  // which already depends on them.
  webkit_security_manager_register_uri_scheme_as_secure(security, "kestrin");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "kestrin");
  webkit_web_context_register_uri_scheme(context, "kestrin", serve_from_disk, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Closing the window ends gtk_main, and with it the process.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "kestrin://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
