/*
 * Builds the one MainThread on the first call, from that caller's thread id and a function that
 * passes a heap-held job to the default main loop.
 */
#include "platform/gtk/main_thread_gtk.hpp"

#include <glib.h>

#include <functional>
#include <thread>
#include <utility>

namespace velbrook {

const MainThread& main_thread() {
  static const MainThread main(std::this_thread::get_id(), [](std::function<void()> job) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          // Makes the job run once; the last lambda then frees it.
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(job)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  });
  return main;
}

}  // namespace velbrook
