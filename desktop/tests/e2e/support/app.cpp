/*
 * Starts the program under test on a virtual display and lets a test act on its windows from
 * outside. launch() starts the process, then connects an inspector to its page. Window lookups and
 * clicks go through xdotool, with ids kept as the strings it prints. Some lookups poll through
 * eventually(); the two that return lists look once.
 */
#include "app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "display.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;

class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { display_ = std::make_unique<VirtualDisplay>(); }
  void TearDown() override { display_.reset(); }

 private:
  std::unique_ptr<VirtualDisplay> display_;
};

// Runs during static initialization, ahead of the tests. GoogleTest owns the environment and
// deletes it itself.
[[maybe_unused]] const auto* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

Running launch(const std::string& binary, const std::string& data_home,
               const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all = shell_environment(data_home);
  for (const auto& [name, value] : env) all[name] = value;
  Running r;
  r.process = std::make_unique<Process>(std::vector<std::string>{binary}, all);
  r.page = std::make_unique<Inspector>(inspector_port(), "kestrin://localhost/");
  // A failed EXPECT does not leave the function, so the caller gets a Running even when the page
  // never connected. Here -1 stands for no exit status yet.
  EXPECT_TRUE(r.page->connect(kPatience))
      << "exit " << r.process->wait(0ms).value_or(-1) << ": " << r.process->stderr_text();
  EXPECT_TRUE(r.page->wait_for("document.readyState === 'complete'"));
  return r;
}

bool run_on_click(Running& app, const std::string& action) {
  // The button covers the whole view, so the click needs no aim, and it removes itself before
  // `action` runs, so it serves one click.
  if (!app.page->eval("(() => { const b = document.createElement('button'); "
                      "b.style.cssText = 'position:fixed;inset:0;z-index:99999'; "
                      "b.onclick = () => { b.remove(); (" +
                      action + ")(); }; document.body.append(b); return true; })()")) {
    return false;
  }
  const std::string id = window_of(app.process->pid());
  run_and_read("xdotool windowactivate --sync " + id + " mousemove --window " + id +
               " 700 450 click 1");
  // True means the click was sent, not that `action` has finished.
  return true;
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // Checked after `done`, so even a zero timeout gives `done` one try.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::string wait_for_window(const std::string& title) {
  std::string id;
  eventually([&] {
    id = run_and_read("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    return !id.empty();
  });
  // Keeps the first line: "12\n34" gives "12". Without a newline, find() returns npos and the
  // whole string stays.
  return id.substr(0, id.find('\n'));
}

std::string window_of(pid_t pid, std::chrono::milliseconds timeout) {
  std::string id;
  eventually(
      [&] {
        id = run_and_read("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                          " 2>/dev/null");
        return !id.empty();
      },
      timeout);
  return id.substr(0, id.find('\n'));
}

std::vector<std::string> windows_of_process(pid_t pid) {
  std::istringstream ids(
      run_and_read("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
  std::vector<std::string> out;
  for (std::string id; std::getline(ids, id);) out.push_back(id);
  return out;
}

std::vector<std::string> windows_named(pid_t pid, const std::string& title) {
  std::vector<std::string> out;
  for (const std::string& id : windows_of_process(pid)) {
    // run_and_read() trims trailing spaces, so a `title` that ends in one never matches.
    if (run_and_read("xdotool getwindowname " + id + " 2>/dev/null") == title) out.push_back(id);
  }
  return out;
}

// The request the window manager sends for its close button or Alt+F4. Alt+F4 typed through
// xdotool went unheard now and then on a loaded machine (the window stayed, active and
// focused), and the program then never had anything to end on.
void close_window(const std::string& id) {
  request_close(id);
}

}  // namespace e2e
