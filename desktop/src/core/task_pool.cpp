#include "core/task_pool.hpp"

#include "core/panic.hpp"

namespace velbrook {

TaskPool::TaskPool(std::string thread_name, unsigned workers)
    : thread_name_(std::move(thread_name)) {
  for (unsigned i = 0; i < std::max(workers, 1u); ++i) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  set_current_thread_name(thread_name_, false);
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (const PanicUnwind&) {
      // The report is on standard error already; the command stays unanswered.
    }
  }
}

}  // namespace velbrook
