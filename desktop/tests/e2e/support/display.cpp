#include "display.hpp"

#include <unistd.h>

#include <array>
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

VirtualDisplay::VirtualDisplay() {
  // Xvfb picks a free display and writes its number to the descriptor given.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  server_ = std::make_unique<Process>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                               "0", "1920x1080x24", "-nolisten", "tcp"},
      std::map<std::string, std::string>{});
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->stderr_text());
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  window_manager_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/openbox"},
                                              std::map<std::string, std::string>{});
  // openbox is ready once it has claimed the window-manager selection.
  for (int i = 0; i < 100; ++i) {
    if (run_and_read("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
        std::string::npos) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

VirtualDisplay::~VirtualDisplay() {
  window_manager_.reset();
  server_.reset();
}

}  // namespace e2e
