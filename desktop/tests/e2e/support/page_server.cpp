/*
 * Serves one fixed HTML page from a private GLib main context. The constructor listens on the
 * calling thread, so a port it cannot get is reported there as an exception, and then starts a
 * thread that runs the loop. The destructor ends the loop and joins that thread before it takes
 * the server apart.
 */
#include "page_server.hpp"

#include <libsoup/soup.h>

#include <stdexcept>

namespace e2e {
namespace {

void answer(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
  const auto* html = static_cast<const std::string*>(data);
  soup_server_message_set_status(message, 200, nullptr);
  soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, html->data(),
                                   html->size());
}

}  // namespace

PageServer::PageServer(int port, std::string html) : html_(std::move(html)) {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  // The listening socket is attached to the thread-default context, so this one must be in place
  // during the listen call, or `loop_` would never see a connection.
  g_main_context_push_thread_default(context_);
  server_ = soup_server_new(nullptr, nullptr);
  // With no path given, the handler takes every path. It gets a pointer to `html_`, which
  // therefore must outlive the server.
  soup_server_add_handler(server_, nullptr, answer, &html_, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  GError* error = nullptr;
  bool listening =
      soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  g_main_context_pop_thread_default(context_);
  if (!listening) {
    std::string text = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen on the page port: " + text);
  }
  thread_ = std::thread([this] {
    g_main_context_push_thread_default(context_);
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
}

PageServer::~PageServer() {
  g_main_loop_quit(loop_);
  thread_.join();
  g_main_context_push_thread_default(context_);
  soup_server_disconnect(server_);
  g_object_unref(server_);
  g_main_context_pop_thread_default(context_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace e2e
