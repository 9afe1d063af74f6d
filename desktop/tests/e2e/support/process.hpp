#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A child process with its standard error captured to a file; killed when
// dropped while still running.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env_set,
          const std::vector<std::string>& env_unset = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit code, or nothing when the process did not end in time. A process
  // ended by a signal reports 128 + the signal number.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running();
  std::string stderr_text() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string stderr_path_;
};

std::string temp_dir(const std::string& prefix);

}  // namespace e2e
