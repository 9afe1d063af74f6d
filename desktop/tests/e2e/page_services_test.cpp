// The page services of the real program: file reads inside and outside the
// scope, folder picks through the native chooser, the command key and the
// origin check, links to the system's handler, message dialogs, windows the
// page opens and downloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "support/app.hpp"
#include "support/display.hpp"
#include "support/page_server.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A home folder of the test's own, a folder beside it that is outside the
// scope, a folder to pick, and a fake system handler that writes down every
// address it is asked to open.
struct Sandbox {
  fs::path root = e2e::temp_dir("velbrook-sandbox");
  fs::path home = root / "home";
  fs::path outside = root / "outside";
  fs::path picked = root / "picked";
  fs::path opened = root / "opened.txt";

  Sandbox() {
    write(home / "docs/a.txt", "hello");
    write(home / "docs/.hidden", "h");
    write(home / "docs/a b.txt", "b");
    write(home / "docs/empty.bin", "");
    fs::create_directories(home / "docs/sub");
    fs::create_directory_symlink("sub", home / "docs/to-sub");
    write(home / ".ssh/id", "secret");
    write(outside / "secret.txt", "outside");
    fs::create_directory_symlink("../outside", home / "link-out");
    std::ofstream(home / "huge.bin").close();
    fs::resize_file(home / "huge.bin", std::uintmax_t{5} << 30);  // sparse
    write(picked / "top.txt", "top");
    write(picked / "sub/inner.txt", "inner");
    fs::create_directories(picked / "sub/deeper");

    const fs::path recorder = root / "record-open";
    write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    write(home / ".local/share/applications/velbrook-fake-open.desktop",
          "[Desktop Entry]\nType=Application\nName=Fake opener\nNoDisplay=true\nExec=" +
              recorder.string() +
              " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
              "x-scheme-handler/mailto;x-scheme-handler/tel;\n");
    std::string defaults = "[Default Applications]\n";
    for (const char* scheme : {"http", "https", "mailto", "tel"}) {
      defaults += std::string("x-scheme-handler/") + scheme + "=velbrook-fake-open.desktop\n";
    }
    write(home / ".config/mimeapps.list", defaults);
  }

  std::map<std::string, std::string> env() const {
    return {{"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()}};
  }

  std::vector<std::string> opened_addresses() const {
    std::istringstream lines(read(opened));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
  }
};

class PageServices : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  void start() {
    app_ = {};
    app_ = e2e::launch(VELBROOK_BIN, (sandbox_.home / ".local/share").string(), sandbox_.env());
  }

  json settle(const std::string& call, std::chrono::milliseconds timeout = 5s) {
    std::optional<json> settled = app_.page->settle(call, timeout);
    return settled ? *settled : json("no answer");
  }

  static std::string quoted(const fs::path& path) { return json(path.string()).dump(); }

  // This run's command key, read from the bridge script's source through the
  // inspector.
  std::string command_key() {
    app_.page->call("Debugger.enable", json::object());
    for (const json& script : app_.page->events("Debugger.scriptParsed")) {
      std::optional<json> source =
          app_.page->call("Debugger.getScriptSource", {{"scriptId", script.value("scriptId", "")}});
      std::smatch key;
      const std::string text = source ? source->value("scriptSource", "") : "";
      static const std::regex pattern("const key = \"([^\"]{20})\"");
      if (std::regex_search(text, key, pattern)) return key[1];
    }
    return {};
  }

  Sandbox sandbox_;
  e2e::Running app_;
};

struct Expect {
  std::string label;
  std::string call;
  json settled;
};

TEST_F(PageServices, ReadsInsideTheScopeAndRefusesOutside) {
  const std::string docs = (sandbox_.home / "docs").string();
  const auto entry = [](const char* name, bool dir, bool file, bool link) {
    return json{{"name", name}, {"isDirectory", dir}, {"isFile", file}, {"isSymlink", link}};
  };
  const auto bytes = [](const std::string& path) {
    return "__DESKTOP__.fs.readFile(" + path + ").then((b) => [b.constructor.name, [...b]])";
  };
  const Expect cases[] = {
      {"a listing shows hidden entries and links as links",
       "__DESKTOP__.fs.readDir(" + quoted(docs) +
           ").then((l) => l.sort((x, y) => x.name.localeCompare(y.name)))",
       {{"ok",
         {entry(".hidden", false, true, false), entry("a b.txt", false, true, false),
          entry("a.txt", false, true, false), entry("empty.bin", false, true, false),
          entry("sub", true, false, false), entry("to-sub", false, false, true)}}}},
      {"a file's bytes",
       bytes(quoted(docs + "/a.txt")),
       {{"ok", {"Uint8Array", {104, 101, 108, 108, 111}}}}},
      {"an empty file",
       bytes(quoted(docs + "/empty.bin")),
       {{"ok", {"Uint8Array", json::array()}}}},
      {"a file address",
       bytes("new URL('file://' + " + quoted(docs + "/a b.txt") + ")"),
       {{"ok", {"Uint8Array", {98}}}}},
      {"a URL that is not a file address",
       "__DESKTOP__.fs.readFile(new URL('https://example.com/a.txt'))",
       {{"err", "TypeError: Must be a file URL."}}},
      {"a system file",
       "__DESKTOP__.fs.readFile('/etc/hostname')",
       {{"err", "forbidden path: /etc/hostname"}}},
      {"out through ..",
       "__DESKTOP__.fs.readFile(" + quoted(docs + "/../../outside/secret.txt") + ")",
       {{"err", "forbidden path: " + docs + "/../../outside/secret.txt"}}},
      {"out through a link",
       "__DESKTOP__.fs.readDir(" + quoted(sandbox_.home / "link-out") + ")",
       {{"err", "forbidden path: " + (sandbox_.home / "link-out").string()}}},
      {"a hidden folder",
       "__DESKTOP__.fs.readFile(" + quoted(sandbox_.home / ".ssh/id") + ")",
       {{"err", "forbidden path: " + (sandbox_.home / ".ssh/id").string()}}},
      {"the web view's own profile",
       "__DESKTOP__.fs.readDir(" + quoted(sandbox_.home / ".local/share") + ")",
       {{"err", "forbidden path: " + (sandbox_.home / ".local/share").string()}}},
      {"a relative path",
       "__DESKTOP__.fs.readFile('docs/a.txt')",
       {{"err", "forbidden path: docs/a.txt"}}},
      {"a missing file",
       "__DESKTOP__.fs.readFile(" + quoted(docs + "/missing.txt") + ")",
       {{"err", "failed to open file at path: " + docs +
                    "/missing.txt with error: No such file or directory"}}},
      {"a file listed as a folder",
       "__DESKTOP__.fs.readDir(" + quoted(docs + "/a.txt") + ")",
       {{"err",
         "failed to read directory at path: " + docs + "/a.txt with error: Not a directory"}}},
      {"a folder read as a file",
       "__DESKTOP__.fs.readFile(" + quoted(docs) + ")",
       {{"err", "failed to open file at path: " + docs + " with error: Is a directory"}}},
      {"a link's metadata",
       "__DESKTOP__.fs.stat(" + quoted(docs + "/to-sub") +
           ").then((s) => [s.isSymlink, s.isDirectory, s.isFile])",
       {{"ok", {true, false, false}}}},
      {"a joined path",
       "__DESKTOP__.path.join(" + quoted(docs) + ", 'sub', '../a.txt')",
       {{"ok", docs + "/a.txt"}}},
      {"the version", "__DESKTOP__.app.getVersion()", {{"ok", "8.7.0"}}},
  };
  for (const Expect& c : cases) EXPECT_EQ(settle(c.call), c.settled) << c.label;

  // Too large to hold: refused with a reason, and the program lives on.
  json huge = settle("__DESKTOP__.fs.readFile(" + quoted(sandbox_.home / "huge.bin") + ")");
  EXPECT_TRUE(huge.value("err", "").starts_with(
      "failed to open file at path: " + (sandbox_.home / "huge.bin").string() +
      " with error: the file is too large to read into memory (5.4 GB"))
      << huge;
  EXPECT_TRUE(settle("__DESKTOP__.app.getName()").contains("ok"));
}

}  // namespace
