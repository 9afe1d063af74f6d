/*
 * Watches one pixel of the X display from a background thread and records each change of its
 * colour. The thread appends to `changes_` under `mutex_`, so `has_shown` can look while sampling
 * goes on. Both stop methods clear `sampling_` and join the thread before they read the list.
 */
#include "screen_point.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace e2e {

ScreenPoint::ScreenPoint(int x, int y) : x_(x), y_(y) {
  Display* display = XOpenDisplay(nullptr);
  // The thread owns this connection and closes it. Without a display no thread starts and the
  // lists stay empty.
  if (display != nullptr) thread_ = std::thread([this, display] { sample(display); });
}

ScreenPoint::~ScreenPoint() {
  stop();
}

bool ScreenPoint::has_shown(unsigned long colour) {
  std::lock_guard lock(mutex_);
  for (const Change& change : changes_) {
    if (change.colour == colour) return true;
  }
  return false;
}

std::vector<ScreenPoint::Change> ScreenPoint::stop_with_times() {
  sampling_ = false;
  // A second stop, such as the destructor's, finds nothing to join.
  if (thread_.joinable()) thread_.join();
  return changes_;
}

std::vector<unsigned long> ScreenPoint::stop() {
  std::vector<unsigned long> colours;
  for (const Change& change : stop_with_times()) colours.push_back(change.colour);
  return colours;
}

void ScreenPoint::sample(void* opened) {
  auto* display = static_cast<Display*>(opened);
  while (sampling_) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x_, y_, 1, 1, AllPlanes, ZPixmap);
    if (image != nullptr) {
      const unsigned long colour = XGetPixel(image, 0, 0) & 0xffffff;
      XDestroyImage(image);
      std::lock_guard lock(mutex_);
      // Only changes are kept: red, red, blue, red gives three entries.
      if (changes_.empty() || changes_.back().colour != colour) {
        changes_.push_back({colour, std::chrono::steady_clock::now() - started_});
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XCloseDisplay(display);
}

}  // namespace e2e
