#include "core/main_thread.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace velbrook {
namespace {

// The main loop of the test: jobs handed over wait here until it runs them.
std::mutex queue_mutex;
std::deque<std::function<void()>> queue;

void post_to_queue(std::function<void()> job) {
  std::lock_guard lock(queue_mutex);
  queue.push_back(std::move(job));
}

void run_queue() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(queue_mutex);
      if (queue.empty()) return;
      job = std::move(queue.front());
      queue.pop_front();
    }
    job();
  }
}

// Stands for a holder of window-system references.
struct Probe {
  std::thread::id* released_on;
  ~Probe() { *released_on = std::this_thread::get_id(); }
};

// The reply holder let go of its WebKit references wherever its last owner
// went, worker threads included.
TEST(MainThread, ASharedObjectIsDeletedOnTheMainThreadWhoeverDropsItLast) {
  const MainThread main(std::this_thread::get_id(), post_to_queue);
  struct Case {
    const char* label;
    bool worker_drops_last;
  };
  for (const Case c : {Case{"a worker drops it last", true}, Case{"the main thread does", false}}) {
    std::thread::id released_on;
    std::shared_ptr<Probe> shared = main.share(std::unique_ptr<Probe>(new Probe{&released_on}));
    std::shared_ptr<Probe> worker_copy = shared;
    std::thread worker([copy = std::move(worker_copy), &c, &shared]() mutable {
      if (c.worker_drops_last) {
        shared.reset();
        copy.reset();
      }
    });
    worker.join();
    shared.reset();
    if (c.worker_drops_last) {
      EXPECT_EQ(released_on, std::thread::id()) << c.label << ": waits for the main loop";
    }
    run_queue();
    EXPECT_EQ(released_on, std::this_thread::get_id()) << c.label;
  }
}

}  // namespace
}  // namespace velbrook
