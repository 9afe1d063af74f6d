// Presses keys through the X server's test extension, as a keyboard would,
// and reads off the screen how long each takes to change a rectangle of it:
// the time from a keystroke to its pixels, whatever engine draws them.
//   velbrook-key-latency <x> <y> <width> <height> <key>...
// Prints one line per key: the key's name and the milliseconds, or "-" when
// the rectangle did not change within a second. Keys are X key names ("o",
// "BackSpace"); each is pressed 150 ms after the previous one settled.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t fingerprint(Display* display, int x, int y, int width, int height) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::uint64_t hash = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
  const long size = static_cast<long>(image->bytes_per_line) * image->height;
  for (long i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: velbrook-key-latency <x> <y> <width> <height> <key>...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  for (int i = 5; i < argc; ++i) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[i]));
    const std::uint64_t before = fingerprint(display, x, y, width, height);
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
    double took = -1;
    while (Clock::now() - pressed < std::chrono::seconds(1)) {
      if (fingerprint(display, x, y, width, height) != before) {
        took = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (took < 0) {
      std::printf("%s -\n", argv[i]);
    } else {
      std::printf("%s %.1f\n", argv[i], took);
    }
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  XCloseDisplay(display);
  return 0;
}
