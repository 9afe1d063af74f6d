// The page services of the real program: file reads inside and outside the
// scope, folder picks through the native chooser, the command key and the
// origin check, links to the system's handler, message dialogs, windows the
// page opens and downloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/app.hpp"
#include "support/display.hpp"
#include "support/inspector.hpp"
#include "support/page_server.hpp"
#include "support/sandbox.hpp"
#include "support/sandboxed_window.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using e2e::read;
using e2e::Sandbox;
using nlohmann::json;

class PageServices : public e2e::SandboxedWindow {
 protected:
  static std::string quoted(const fs::path& path) { return SandboxedWindow::quoted(path.string()); }
  using SandboxedWindow::quoted;

  void on_click(const std::string& action) { ASSERT_TRUE(e2e::run_on_click(app_, action)); }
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
          entry("a.txt", false, true, false), entry("chunks.bin", false, true, false),
          entry("empty.bin", false, true, false), entry("sub", true, false, false),
          entry("to-sub", false, false, true)}}}},
      {"a file's bytes",
       bytes(quoted(docs + "/a.txt")),
       {{"ok", {"Uint8Array", {104, 101, 108, 108, 111}}}}},
      {"an empty file",
       bytes(quoted(docs + "/empty.bin")),
       {{"ok", {"Uint8Array", json::array()}}}},
      {"a file of several chunks, every byte in its place",
       "__DESKTOP__.fs.readFile(" + quoted(docs + "/chunks.bin") +
           ").then((b) => [b.length, b.every((v, i) => v === ((i * 31 + 7) & 255))])",
       {{"ok", {9 * 1024 * 1024 + 3, true}}}},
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

// More large reads at once than the shell hands over open files: the rest
// travel as bytes, and every read gets every byte in its place.
TEST_F(PageServices, ManyLargeReadsAtOnceEachGetEveryByte) {
  const std::string file = quoted(sandbox_.home / "many/two.bin");
  const json counted = settle(
      "Promise.all(Array.from({ length: 150 }, () => __DESKTOP__.fs.readFile(" + file +
          ").then((b) => { if (b.length !== 2 * 1024 * 1024 + 1) return 'length ' + b.length;"
          " for (let i = 0; i < b.length; i += 4099) if (b[i] !== ((i * 31 + 7) & 255)) return "
          "'byte ' + i; return b[b.length - 1] === (((b.length - 1) * 31 + 7) & 255) ? 'whole' : "
          "'last'; }))).then((all) => all.reduce((out, v) => ({ ...out, [v]: (out[v] || 0) + 1 }), "
          "{}))",
      120s);
  EXPECT_EQ(counted, json({{"ok", {{"whole", 150}}}}));
  EXPECT_EQ(settle("__DESKTOP__.fs.readFile(" + quoted(sandbox_.home / "docs/a.txt") +
                   ").then((b) => b.length)"),
            json({{"ok", 5}}));
}

}  // namespace

namespace {

// Accepts the native chooser titled `title` once it shows, as a user would
// with its Open button: the chooser was started in the folder to pick.
bool pick_in_chooser(const std::string& title) {
  const std::string id = e2e::wait_for_window(title);
  if (id.empty()) return false;
  e2e::run_and_read("xdotool windowactivate --sync " + id + " key --clearmodifiers alt+o");
  return true;
}

TEST_F(PageServices, APickedFolderIsReadableAtItsFirstLevelUntilTheNextStart) {
  const fs::path picked = sandbox_.picked;
  const auto read_dir = [&](const fs::path& p) {
    return "__DESKTOP__.fs.readDir(" + quoted(p) + ").then((l) => l.length)";
  };
  const auto read_file = [&](const fs::path& p) {
    return "__DESKTOP__.fs.readFile(" + quoted(p) + ").then((b) => b.length)";
  };
  const json forbidden = {{"err", "forbidden path: " + picked.string()}};
  ASSERT_EQ(settle(read_dir(picked)), forbidden);

  const std::string pick = start_settling(
      "__DESKTOP__.dialog.open({ directory: true, multiple: false, title: "
      "'Choose a folder to ingest', defaultPath: " +
      quoted(picked) + " })");
  ASSERT_TRUE(pick_in_chooser("Choose a folder to ingest"));
  EXPECT_EQ(settled(pick), json({{"ok", picked.string()}}));

  const Expect cases[] = {
      {"the folder's listing", read_dir(picked), {{"ok", 2}}},
      {"a file in it", read_file(picked / "top.txt"), {{"ok", 3}}},
      {"a subfolder's listing", read_dir(picked / "sub"), {{"ok", 3}}},
      {"a file in a subfolder",
       read_file(picked / "sub/inner.txt"),
       {{"err", "forbidden path: " + (picked / "sub/inner.txt").string()}}},
      {"a folder two levels down",
       read_dir(picked / "sub/deeper"),
       {{"err", "forbidden path: " + (picked / "sub/deeper").string()}}},
      {"the folder's parent",
       read_dir(sandbox_.root),
       {{"err", "forbidden path: " + sandbox_.root.string()}}},
  };
  for (const Expect& c : cases) EXPECT_EQ(settle(c.call), c.settled) << c.label;

  close_and_wait();
  start();
  EXPECT_EQ(settle(read_dir(picked)), forbidden);
}

// The folder ingest asks for this: a folder outside the built-in ones,
// nested files and all.
TEST_F(PageServices, AFolderPickedWithItsSubfoldersIsReadableToItsDepthButNotItsHiddenNames) {
  const fs::path picked = sandbox_.picked;
  const std::string pick = start_settling(
      "__DESKTOP__.dialog.open({ directory: true, recursive: true, "
      "title: 'Choose a folder to ingest', defaultPath: " +
      quoted(picked) + " })");
  ASSERT_TRUE(pick_in_chooser("Choose a folder to ingest"));
  ASSERT_EQ(settled(pick), json({{"ok", picked.string()}}));

  const auto read_file = [&](const fs::path& p) {
    return "__DESKTOP__.fs.readFile(" + quoted(p) + ").then((b) => b.length)";
  };
  const auto forbidden = [](const fs::path& p) {
    return json{{"err", "forbidden path: " + p.string()}};
  };
  const Expect cases[] = {
      {"a file in a subfolder", read_file(picked / "sub/inner.txt"), {{"ok", 5}}},
      {"a file two levels down", read_file(picked / "sub/deeper/deepest.txt"), {{"ok", 7}}},
      {"a file in a hidden subfolder", read_file(picked / "sub/.git/config"),
       forbidden(picked / "sub/.git/config")},
      {"the folder's parent", "__DESKTOP__.fs.readDir(" + quoted(sandbox_.root) + ")",
       forbidden(sandbox_.root)},
  };
  for (const Expect& c : cases) EXPECT_EQ(settle(c.call), c.settled) << c.label;
}

TEST_F(PageServices, ACancelledPickAnswersNull) {
  const std::string pick =
      start_settling("__DESKTOP__.dialog.open({ directory: true, title: 'Pick one' })");
  const std::string id = e2e::wait_for_window("Pick one");
  ASSERT_FALSE(id.empty());
  e2e::run_and_read("xdotool windowactivate --sync " + id + " key --clearmodifiers Escape");
  EXPECT_EQ(settled(pick), json({{"ok", nullptr}}));
}

TEST_F(PageServices, BlankLinksToWebMailAndTelephoneGoToTheSystemHandler) {
  const std::string click =
      "((href, target) => { const a = document.createElement('a'); a.href = href; "
      "if (target) a.target = target; a.textContent = 'x'; document.body.append(a); a.click(); "
      "a.remove(); return location.href; })";
  const char* opened[] = {"https://example.com/docs?q=1", "mailto:counsel@example.com",
                          "tel:5551234"};
  for (const char* address : opened) {
    EXPECT_EQ(app_.page->eval(click + "('" + address + "', '_blank')"), "kestrin://localhost/")
        << address;
  }
  // Refused by the open pattern, or not a link for the system's handler.
  EXPECT_EQ(app_.page->eval(click + "('mailto:%20x@example.com', '_blank')"),
            "kestrin://localhost/");
  EXPECT_EQ(app_.page->eval(click + "('ftp://example.com/a', '_blank')"), "kestrin://localhost/");
  // Once a last link's address is written down, so would be any refused one
  // that had gone through before it; the handler starts them in any order.
  const std::string last = "https://example.com/last";
  EXPECT_EQ(app_.page->eval(click + "('" + last + "', '_blank')"), "kestrin://localhost/");
  std::vector<std::string> seen = sandbox_.opened_through(last);
  std::vector<std::string> expected(std::begin(opened), std::end(opened));
  expected.push_back(last);
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
}

TEST_F(PageServices, AlertReturnsAtOnceAndConfirmRejects) {
  // A blocking alert would hold this evaluation until the dialog is answered; the page goes on
  // while the dialog it asked for is still open.
  EXPECT_EQ(app_.page->eval("(alert('Saved.'), 'went on')"), "went on");
  ASSERT_TRUE(e2e::eventually([&] {
    return e2e::windows_named(app_.process->pid(), "Velbrook Intelligence").size() == 2;
  })) << "the main window and the message dialog";
  EXPECT_EQ(app_.page->eval("'still answering'"), "still answering");
  EXPECT_EQ(settle("(async () => { const answer = confirm('Delete?'); "
                   "return [answer instanceof Promise, await answer.catch(String)]; })()"),
            json({{"ok", {true, "Command plugin:dialog|confirm not allowed by ACL"}}}));
}

// The dialog's grab made the window system's close request for the main
// window go unheard.
TEST_F(PageServices, ClosingTheMainWindowWhileAMessageDialogIsOpenEndsTheProgram) {
  const std::string main = e2e::window_of(app_.process->pid());
  ASSERT_TRUE(app_.page->eval("(alert('Saved.'), true)"));
  ASSERT_TRUE(e2e::eventually([&] {
    return e2e::windows_named(app_.process->pid(), "Velbrook Intelligence").size() == 2;
  })) << "the main window and the message dialog";
  e2e::request_close(main);
  EXPECT_EQ(app_.process->wait(e2e::kPatience), 0) << app_.process->stderr_text();
}

TEST_F(PageServices, TheSaveChooserAnswersTheChosenFileAndMakesItReadable) {
  const fs::path chosen = sandbox_.picked / "report.csv";
  const std::string read_chosen = "__DESKTOP__.fs.readFile(" + quoted(chosen) + ")";
  ASSERT_EQ(settle(read_chosen), json({{"err", "forbidden path: " + chosen.string()}}));
  const std::string save = start_settling(
      "__DESKTOP__.dialog.save({ title: 'Save the report', defaultPath: " + quoted(chosen) + " })");
  const std::string id = e2e::wait_for_window("Save the report");
  ASSERT_FALSE(id.empty());
  // The offered name is the file's: saving takes it as it stands.
  e2e::run_and_read("xdotool windowactivate --sync " + id + " key --clearmodifiers Return");
  EXPECT_EQ(settled(save), json({{"ok", chosen.string()}}));
  // Readable now (it does not exist yet), and nothing beside it.
  EXPECT_EQ(settle(read_chosen), json({{"err", "failed to open file at path: " + chosen.string() +
                                                   " with error: No such file or directory"}}));
  EXPECT_EQ(settle("__DESKTOP__.fs.readFile(" + quoted(sandbox_.picked / "top.txt") + ")"),
            json({{"err", "forbidden path: " + (sandbox_.picked / "top.txt").string()}}));
}

TEST_F(PageServices, ScriptWindowsShowWhatThePageOpensWithoutTheBridgeAndDownloadsAreSaved) {
  // Away from the start page, so that a window opened at "/" is told from this one.
  ASSERT_TRUE(app_.page->eval("(setTimeout(() => location.assign('/cases/12?opener')), true)"));
  ASSERT_TRUE(
      app_.page->wait_for("location.search === '?opener' && document.readyState === 'complete'"));

  // A print window: written by the opener, shown as a window of its own.
  on_click(
      "() => { window.__print = window.open('', '_blank', 'width=500,height=400'); "
      "__print.document.write('<title>Print view</title><p>Report</p>'); "
      "__print.document.close(); }");
  ASSERT_TRUE(app_.page->wait_for("window.__print"));
  EXPECT_TRUE(e2e::eventually(
      [&] { return e2e::windows_named(app_.process->pid(), "Print view").size() == 1; }));
  EXPECT_EQ(app_.page->eval("[typeof __print.__DESKTOP__, typeof __print.__DESKTOP_INTERNALS__]"),
            json({"undefined", "undefined"}));
  // Printing waits for the print dialog, so it starts after this call.
  ASSERT_TRUE(app_.page->eval("(setTimeout(() => __print.print()), true)"));
  std::vector<std::string> print_dialogs;
  EXPECT_TRUE(e2e::eventually([&] {
    print_dialogs = e2e::windows_named(app_.process->pid(), "Print");
    return print_dialogs.size() == 1;
  })) << "the print dialog";
  e2e::run_and_read("xdotool windowactivate --sync " + print_dialogs.at(0) +
                    " key --clearmodifiers Escape");
  // Counted only once the dialog has gone, or its closing hides the new window from the count.
  EXPECT_TRUE(e2e::eventually([&] {
    return e2e::windows_named(app_.process->pid(), "Print").empty();
  })) << "the print dialog closes";

  // A page of the local origin shows in a window of its own, the client
  // drawn, and no bridge there, opened with an opener or without: the page's
  // handle is null, as with "noopener".
  on_click(
      "() => { window.__local = [window.open('/'), window.open('/cases?opened', '_blank'), "
      "window.open('/settings?apart', '_blank', 'noopener')]; }");
  ASSERT_TRUE(app_.page->wait_for("'__local' in window"));
  EXPECT_EQ(app_.page->eval("window.__local"), json({nullptr, nullptr, nullptr}));
  for (const char* address : {"kestrin://localhost/", "kestrin://localhost/cases?opened",
                              "kestrin://localhost/settings?apart"}) {
    e2e::Inspector opened(e2e::inspector_port(), address, e2e::Inspector::Match::whole);
    ASSERT_TRUE(opened.connect(e2e::kPatience)) << address;
    EXPECT_TRUE(opened.wait_for("document.getElementById('root')?.childElementCount > 0"))
        << address;
    EXPECT_EQ(opened.eval("[window.opener, typeof __DESKTOP__, typeof __DESKTOP_INTERNALS__]"),
              json({nullptr, "undefined", "undefined"}))
        << address;
  }

  // A download of an in-page object address, twice under the same name.
  const std::string download =
      "(() => { const a = document.createElement('a'); a.href = URL.createObjectURL(new "
      "Blob(['id,name\\n1,x\\n'], { type: 'text/csv' })); a.download = '../report.csv'; "
      "document.body.append(a); a.click(); a.remove(); return true; })()";
  const fs::path folder = sandbox_.home / "Downloads";
  const auto saved = [&](const char* name) {
    return e2e::eventually([&] { return read(folder / name) == "id,name\n1,x\n"; });
  };
  ASSERT_TRUE(app_.page->eval(download));
  EXPECT_TRUE(saved("report.csv"));
  ASSERT_TRUE(app_.page->eval(download));
  EXPECT_TRUE(saved("report (2).csv"));
}

}  // namespace
