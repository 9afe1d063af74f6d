/*
 * Runs queued tasks on a fixed group of worker threads that share one mutex-guarded queue.
 * Destruction wakes the workers and joins them after the queue has been drained.
 */
#include "core/task_pool.hpp"

#include "core/panic.hpp"

namespace velbrook {

TaskPool::TaskPool(std::string thread_name, unsigned workers)
    : thread_name_(std::move(thread_name)) {
  // At least one worker is started, even when zero are asked for.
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

void TaskPool::submit(std::function<void()> task,
                      std::function<void(std::string_view message)> on_panic) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(task), std::move(on_panic)});
  }
  wake_.notify_one();
}

void TaskPool::work() {
  set_current_thread_name(thread_name_, false);
  for (;;) {
    // Declared inside the loop so that a finished task's captures are released, outside the lock,
    // before the next wait.
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue after the wait means stopping; tasks still queued at shutdown are run
      // first.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task.run();
    } catch (const PanicUnwind& panic) {
      // The report is on standard error already.
      if (task.on_panic) task.on_panic(panic.message);
    }
  }
}

}  // namespace velbrook
