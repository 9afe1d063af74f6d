#include "screen_point.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

namespace e2e {

ScreenPoint::ScreenPoint(int x, int y) : x_(x), y_(y) {
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) thread_ = std::thread([this, display] { sample(display); });
}

ScreenPoint::~ScreenPoint() {
  stop();
}

std::vector<unsigned long> ScreenPoint::stop() {
  sampling_ = false;
  if (thread_.joinable()) thread_.join();
  return colours_;
}

void ScreenPoint::sample(void* opened) {
  auto* display = static_cast<Display*>(opened);
  while (sampling_) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x_, y_, 1, 1, AllPlanes, ZPixmap);
    if (image != nullptr) {
      const unsigned long colour = XGetPixel(image, 0, 0) & 0xffffff;
      XDestroyImage(image);
      if (colours_.empty() || colours_.back() != colour) colours_.push_back(colour);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XCloseDisplay(display);
}

}  // namespace e2e
