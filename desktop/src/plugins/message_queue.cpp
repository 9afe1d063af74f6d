/*
 * Opens a message at once when none is showing and queues it otherwise; closing one runs its
 * callback and then opens the next. The mutex guards the queue and `showing_` but is released
 * before dialogs or callbacks run, so a callback may call show() again.
 */
#include "plugins/message_queue.hpp"

namespace velbrook {

void MessageDialogQueue::show(MessageRequest request, std::function<void()> closed) {
  {
    std::lock_guard lock(mutex_);
    if (showing_) {
      waiting_.emplace_back(std::move(request), std::move(closed));
      return;
    }
    showing_ = true;
  }
  open({std::move(request), std::move(closed)});
}

void MessageDialogQueue::open(Waiting message) {
  dialogs_.message(std::move(message.first), [this, closed = std::move(message.second)] {
    closed();
    next();
  });
}

void MessageDialogQueue::next() {
  Waiting message;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) {
      showing_ = false;
      return;
    }
    message = std::move(waiting_.front());
    waiting_.pop_front();
  }
  open(std::move(message));
}

}  // namespace velbrook
