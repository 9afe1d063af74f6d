#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "inspector.hpp"
#include "patience.hpp"
#include "process.hpp"
#include "shell_env.hpp"

namespace e2e {

// One run of the program, driven through its page.
struct Running {
  std::unique_ptr<Process> process;
  std::unique_ptr<Inspector> page;
};

// Starts `binary` with its own data folder (and whatever else `env` sets) and
// waits for the application document to be complete.
Running launch(const std::string& binary, const std::string& data_home,
               const std::map<std::string, std::string>& env = {});

// Runs `action` (a function's source) in the page on a real click: the web
// view lets a page open windows only from a user's gesture.
bool run_on_click(Running& app, const std::string& action);

// Polls `done` until it holds or the deadline passes; whether it held.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

// The first visible window titled exactly `title`, once it shows, or "".
std::string wait_for_window(const std::string& title);

// The first visible window of a process, or "" when none shows in time.
std::string window_of(pid_t pid, std::chrono::milliseconds timeout = kPatience);
// Every visible window of a process.
std::vector<std::string> windows_of_process(pid_t pid);
// Every visible window of a process whose title is `title`.
std::vector<std::string> windows_named(pid_t pid, const std::string& title);
void close_window(const std::string& id);

}  // namespace e2e
