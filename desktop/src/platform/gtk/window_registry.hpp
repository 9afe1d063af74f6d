#pragma once

#include <gtk/gtk.h>

#include <string>

namespace velbrook {

// The windows of the configuration by label, for dialogs that must be modal
// to one. Main thread only.
void register_window(const std::string& label, GtkWindow* window);
void forget_window(const std::string& label);
GtkWindow* window_for(const std::string& label);

// Runs `job` on the main thread: at once when called there, else through the
// main loop. `job` owns its data and deletes itself.
template <typename Job>
void on_main_thread(Job* job) {
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        job->run();
        return G_SOURCE_REMOVE;
      },
      job);
}

}  // namespace velbrook
