// Presses keys through the X server's test extension, as a keyboard would,
// and reads off the screen how long each takes to change each of a few
// rectangles of it: the time from a keystroke to its pixels, whatever engine
// draws them (a search field's own echo, the list that follows it).
//   velbrook-key-latency <x,y,width,height>... -- <key>...
// Prints one line per key: the key's name, when it was pressed (milliseconds
// since the epoch, to line it up with what a page logs), then for each
// rectangle the milliseconds until it first changed, or "-" when it did not
// within a second. Keys are X key names ("o", "BackSpace", "space"); the next is
// pressed once the rectangles have kept still for 150 ms, so an animation
// the last key started does not count for the next.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Rect {
  int x, y, width, height;
};

bool parse_rect(const char* text, Rect& rect) {
  return std::sscanf(text, "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height) == 4 &&
         rect.width > 0 && rect.height > 0;
}

// One shared-memory image of the box around every rectangle, read in one
// request: cheap enough to poll every half millisecond beside the engines.
class ScreenRects {
 public:
  ScreenRects(Display* display, const std::vector<Rect>& rects) : display_(display), rects_(rects) {
    int left = rects[0].x, top = rects[0].y, right = left, bottom = top;
    for (const Rect& r : rects) {
      left = std::min(left, r.x);
      top = std::min(top, r.y);
      right = std::max(right, r.x + r.width);
      bottom = std::max(bottom, r.y + r.height);
    }
    box_ = {left, top, right - left, bottom - top};
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &shm_, box_.width, box_.height);
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * box_.height,
                        IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~ScreenRects() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }

  // The pixels of each rectangle, as they are now.
  std::vector<std::string> read() {
    XShmGetImage(display_, DefaultRootWindow(display_), image_, box_.x, box_.y, AllPlanes);
    std::vector<std::string> pixels;
    const int bytes = image_->bits_per_pixel / 8;
    for (const Rect& r : rects_) {
      std::string rect;
      rect.reserve(static_cast<std::size_t>(r.width) * r.height * bytes);
      for (int row = 0; row < r.height; ++row) {
        const char* line = image_->data +
                           static_cast<long>(r.y - box_.y + row) * image_->bytes_per_line +
                           static_cast<long>(r.x - box_.x) * bytes;
        rect.append(line, static_cast<std::size_t>(r.width) * bytes);
      }
      pixels.push_back(std::move(rect));
    }
    return pixels;
  }

 private:
  Display* display_;
  std::vector<Rect> rects_;
  Rect box_{};
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

void poll_pause() {
  std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// Waits until nothing in the rectangles has changed for `quiet`, at most 3 s.
void settle(ScreenRects& screen, milliseconds quiet) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(3);
  std::vector<std::string> last = screen.read();
  Clock::time_point still_since = Clock::now();
  while (Clock::now() - still_since < quiet && Clock::now() < give_up) {
    poll_pause();
    std::vector<std::string> now = screen.read();
    if (now != last) {
      last = std::move(now);
      still_since = Clock::now();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Rect> rects;
  int at = 1;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
    Rect rect{};
    if (!parse_rect(argv[at], rect)) {
      std::fprintf(stderr, "not a rectangle: %s\n", argv[at]);
      return 2;
    }
    rects.push_back(rect);
  }
  if (rects.empty() || at + 1 >= argc) {
    std::fprintf(stderr, "usage: velbrook-key-latency <x,y,width,height>... -- <key>...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "no display with shared-memory images\n");
    return 1;
  }
  {
    ScreenRects screen(display, rects);
    settle(screen, milliseconds(150));
    for (int i = at + 1; i < argc; ++i) {
      const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[i]));
      const std::vector<std::string> before = screen.read();
      std::vector<double> took(rects.size(), -1);
      std::size_t waiting = rects.size();
      const Clock::time_point pressed = Clock::now();
      const double pressed_at = std::chrono::duration<double, std::milli>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
      XTestFakeKeyEvent(display, code, True, 0);
      XTestFakeKeyEvent(display, code, False, 0);
      XFlush(display);
      while (waiting > 0 && Clock::now() - pressed < std::chrono::seconds(1)) {
        // A change seen in this read was there by the time it began, near enough.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        const std::vector<std::string> now = screen.read();
        for (std::size_t r = 0; r < rects.size(); ++r) {
          if (took[r] < 0 && now[r] != before[r]) {
            took[r] = ms;
            --waiting;
          }
        }
        poll_pause();
      }
      std::printf("%s %.1f", argv[i], pressed_at);
      for (const double ms : took) {
        if (ms < 0) {
          std::printf(" -");
        } else {
          std::printf(" %.1f", ms);
        }
      }
      std::printf("\n");
      std::fflush(stdout);
      settle(screen, milliseconds(150));
    }
  }
  XCloseDisplay(display);
  return 0;
}
