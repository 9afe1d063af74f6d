#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velbrook {

// The shell's asynchronous task runtime: a fixed set of named worker threads
// that run one task per page command, so that commands issued together answer
// independently. A task that panics ends alone and its `on_panic` hears the
// panic's message; its worker carries on.
class TaskPool {
 public:
  TaskPool(std::string thread_name, unsigned workers);
  // Waits for the tasks already submitted, then joins the workers.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void submit(std::function<void()> task,
              std::function<void(std::string_view message)> on_panic = {});

 private:
  void work();

  std::string thread_name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Task {
    std::function<void()> run;
    std::function<void(std::string_view)> on_panic;
  };
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace velbrook
