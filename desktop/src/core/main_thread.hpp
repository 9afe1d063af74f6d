#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace velbrook {

// The thread that owns the window system and its objects, and a way to hand
// it work from any other thread.
class MainThread {
 public:
  using Post = void (*)(std::function<void()> job);

  // `post` hands a job to the main thread's event loop; callable from any
  // thread, and it must not need anything that ends before the process.
  MainThread(std::thread::id id, Post post) : id_(id), post_(post) {}

  bool current() const { return std::this_thread::get_id() == id_; }

  // Runs `job` at once on the main thread, else hands it over.
  void run(std::function<void()> job) const {
    if (current()) {
      job();
    } else {
      post_(std::move(job));
    }
  }

  // Shares an object that must be let go of on the main thread (it holds
  // window-system references): whichever thread drops the last share, the
  // object is deleted there.
  template <typename T>
  std::shared_ptr<T> share(std::unique_ptr<T> object) const {
    return std::shared_ptr<T>(object.release(),
                              [main = *this](T* kept) { main.run([kept] { delete kept; }); });
  }

 private:
  std::thread::id id_;
  Post post_;
};

}  // namespace velbrook
