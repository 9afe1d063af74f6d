#include "display.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace e2e {

std::string run_and_read(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void request_close(const std::string& id) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

namespace {

// The first line a child writes to the pipe's write end, once it is ready.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Now and then, on a loaded machine, a new display never answers once openbox starts (every
// client, xprop included, waits on it for good): such a display is dropped for a fresh one.
constexpr int kDisplayAttempts = 3;
// On a display that answers, openbox claims it within a second or two even on a loaded machine.
constexpr std::chrono::seconds kWindowManagerPatience{30};

}  // namespace

VirtualDisplay::VirtualDisplay() {
  for (int attempt = 1; !start(); ++attempt) {
    const std::string what =
        (window_manager_->running() ? "openbox still running: " : "openbox ended: ") +
        window_manager_->stderr_text();
    stop();
    if (attempt == kDisplayAttempts)
      throw std::runtime_error("openbox did not start on " + std::to_string(kDisplayAttempts) +
                               " displays in turn; the last " + what);
  }
}

bool VirtualDisplay::start() {
  // A session bus of our own: without one, the libraries start one tied to
  // the display that signals this process's group when the display goes.
  int bus_fds[2];
  if (pipe(bus_fds) != 0) throw std::runtime_error("pipe");
  bus_ = std::make_unique<Process>(
      std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                               "--print-address=" + std::to_string(bus_fds[1])},
      std::map<std::string, std::string>{});
  close(bus_fds[1]);
  const std::string bus_address = read_line(bus_fds[0]);
  close(bus_fds[0]);
  if (bus_address.empty()) throw std::runtime_error("dbus-daemon did not start");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_address.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);

  // Xvfb picks a free display and writes its number to the descriptor given.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  server_ = std::make_unique<Process>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                               "0", "1920x1080x24", "-nolisten", "tcp"},
      std::map<std::string, std::string>{});
  close(fds[1]);
  const std::string number = read_line(fds[0]);
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->stderr_text());
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  window_manager_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/openbox"},
                                              std::map<std::string, std::string>{});
  // openbox is ready once it has claimed the window-manager selection. xprop
  // now and then hangs while openbox starts: each try is cut off and repeated.
  const auto deadline = std::chrono::steady_clock::now() + kWindowManagerPatience;
  while (run_and_read("timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
             .find("window id") == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void VirtualDisplay::stop() {
  window_manager_.reset();
  server_.reset();
  bus_.reset();
}

VirtualDisplay::~VirtualDisplay() {
  stop();
}

}  // namespace e2e
