// The program as installed, started through its command in the staging
// folder's bin and traced for every file it names: it shows its window under
// the class its desktop entry names, serves the embedded client, and its
// extension for the web view's process, found beside the installed program,
// carries a byte result to the page. Nothing of the checkout or the build
// outside the install is touched, by the program or its helper processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/app.hpp"
#include "support/display.hpp"
#include "support/process.hpp"
#include "support/shell_env.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A key of the entry's one group.
std::string entry_value(const std::string& key) {
  std::ifstream in(INSTALLED_ENTRY);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The paths in strace's record that lie in `folder` other than the staged
// install and the folders on its way, which resolving its links walks.
std::vector<std::string> paths_inside(const fs::path& trace, const std::string& folder) {
  const std::string stage = STAGE_DIR;
  std::vector<std::string> found;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    for (std::size_t at = line.find('"' + folder); at != std::string::npos;
         at = line.find('"' + folder, at + 1)) {
      const std::size_t end = line.find('"', at + 1);
      const std::string path = line.substr(at + 1, end - at - 1);
      const bool staged =
          path == stage || path.starts_with(stage + "/") || stage.starts_with(path + "/");
      if (!staged) found.push_back(line);
    }
  }
  return found;
}

TEST(InstalledProgram, ShowsItsWindowUnderTheEntrysClassAndNeedsNothingOfTheBuild) {
  const std::string window_class = entry_value("StartupWMClass");
  ASSERT_FALSE(window_class.empty()) << INSTALLED_ENTRY;
  const fs::path home = e2e::temp_dir("velbrook-installed-home");
  fs::create_directories(home / "docs");
  std::ofstream(home / "docs/a.txt", std::ios::binary) << "hi";
  const fs::path trace = home / "files.trace";
  // A relative path the program named would be read from here, not from the build.
  fs::current_path(home);

  std::map<std::string, std::string> env = e2e::shell_environment((home / ".local/share").string());
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / ".config").string();
  env["XDG_CACHE_HOME"] = (home / ".cache").string();
  e2e::Running app;
  app.process = std::make_unique<e2e::Process>(
      std::vector<std::string>{"/usr/bin/strace", "-f", "--seccomp-bpf", "-qq", "-s", "4096", "-e",
                               "trace=file", "-o", trace.string(), INSTALLED_COMMAND},
      env);
  app.page = std::make_unique<e2e::Inspector>(e2e::inspector_port(), "kestrin://localhost/");
  ASSERT_TRUE(app.page->connect(e2e::kPatience)) << app.process->stderr_text();

  // The traced program is strace's child: its window is found by its title.
  const std::string id = e2e::wait_for_window("Velbrook Intelligence");
  ASSERT_FALSE(id.empty()) << app.process->stderr_text();
  EXPECT_EQ(e2e::run_and_read("xprop -id " + id + " WM_CLASS"),
            "WM_CLASS(STRING) = \"" + window_class + "\", \"" + window_class + "\"");

  EXPECT_TRUE(app.page->wait_for("document.getElementById('root').childElementCount > 0"));
  const std::string file = json((home / "docs/a.txt").string()).dump();
  EXPECT_EQ(app.page->settle("__DESKTOP__.fs.readFile(" + file + ").then((b) => [...b])"),
            json({{"ok", {104, 105}}}));

  e2e::close_window(id);
  ASSERT_EQ(app.process->wait(e2e::kPatience), 0) << app.process->stderr_text();
  // The record follows the helper processes: the web view's opened the extension.
  const std::string extension =
      std::string(STAGE_DIR) + "/usr/libexec/velbrook/web-extensions/libvelbrook_web_extension.so";
  ASSERT_NE(read_all(trace).find("openat(AT_FDCWD, \"" + extension + "\""), std::string::npos)
      << trace;
  EXPECT_EQ(paths_inside(trace, CHECKOUT_DIR), std::vector<std::string>{});
  EXPECT_EQ(paths_inside(trace, BUILD_DIR), std::vector<std::string>{});
}

}  // namespace
