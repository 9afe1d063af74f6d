#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "plugins/dialog_host.hpp"

namespace velbrook {

// Message dialogs one at a time: the page's alert returns at once, so a
// page that calls it in a loop would otherwise stack a modal dialog per
// call. Each waits for the one before it to close. Callable from any thread.
class MessageDialogQueue {
 public:
  explicit MessageDialogQueue(DialogHost& dialogs) : dialogs_(dialogs) {}

  // `closed` runs once this message's own dialog was closed.
  void show(MessageRequest request, std::function<void()> closed);

 private:
  using Waiting = std::pair<MessageRequest, std::function<void()>>;
  void open(Waiting message);
  void next();

  DialogHost& dialogs_;
  std::mutex mutex_;
  std::deque<Waiting> waiting_;
  bool showing_ = false;
};

}  // namespace velbrook
