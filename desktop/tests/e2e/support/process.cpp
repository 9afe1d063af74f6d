/*
 * Starts a child with a chosen environment and follows it until it ends. The constructor merges
 * the environment and forks; the child redirects its standard streams and executes the program.
 * `wait` is the one place that reaps the child, and `running` and the destructor go through it, so
 * they share the result kept in `status_`.
 */
#include "process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

std::string temp_dir(const std::string& prefix) {
  // mkdtemp replaces the six X characters in place, so the string it was given becomes the path of
  // the new folder.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env_set,
                 const std::vector<std::string>& env_unset) {
  stderr_path_ = temp_dir("e2e-stderr") + "/stderr.txt";
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Removal comes before setting, so a name present in both arguments ends up set.
  for (const auto& name : env_unset) env.erase(name);
  for (const auto& [name, value] : env_set) env[name] = value;
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);

  pid_ = fork();
  if (pid_ == 0) {
    // A group of its own: signals meant for the child's group (its helper
    // processes send some when they end) never reach the test.
    setpgid(0, 0);
    int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffers copied from the
    // test, and the parent sees code 127.
    _exit(127);
  }
}

Process::~Process() {
  if (running()) {
    // The negative number addresses the whole group, whose id is the child's pid, so helpers still
    // in it end too.
    kill(-pid_, SIGKILL);
    wait(std::chrono::seconds(5));
  }
}

std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // A child can be reaped only once, so later calls answer from `status_`. The deadline is checked
  // after waitpid, so a zero timeout still polls once. A child killed by SIGKILL (9) gives 128 + 9
  // = 137.
  while (!status_) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

bool Process::running() {
  return !wait(std::chrono::milliseconds(0)).has_value();
}

std::string Process::stderr_text() const {
  std::ifstream in(stderr_path_);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace e2e
