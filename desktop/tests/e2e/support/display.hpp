#pragma once

#include <memory>
#include <string>

#include "process.hpp"

namespace e2e {

// A virtual X display with a small window manager and a session bus, for the
// length of a test run. Sets DISPLAY and the bus address for this process and
// its children.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  const std::string& name() const { return name_; }

 private:
  // False when openbox never claimed the display; the processes are left to stop().
  bool start();
  void stop();

  std::unique_ptr<Process> bus_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> window_manager_;
  std::string name_;
};

// Asks a window to close as the window manager's close button does, whatever
// has the focus (a modal dialog, say).
void request_close(const std::string& id);

// Runs a command and returns its standard output, trimmed.
std::string run_and_read(const std::string& command);

}  // namespace e2e
