#pragma once

#include "core/main_thread.hpp"

namespace velbrook {

// The thread running the default main loop (the one that calls this first
// must be it), and jobs handed to that loop.
const MainThread& main_thread();

// Runs `job` on the main thread: at once when called there, else through the
// main loop. `job` owns its data and deletes itself.
template <typename Job>
void on_main_thread(Job* job) {
  main_thread().run([job] { job->run(); });
}

}  // namespace velbrook
