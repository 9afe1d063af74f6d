// The real program under a virtual display: window, embedded client, command
// bridge, storage across restarts and the fatal start-up paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/app.hpp"
#include "support/display.hpp"
#include "support/inspector.hpp"
#include "support/page_server.hpp"
#include "support/process.hpp"
#include "support/screen_point.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::close_window;
using e2e::page_port;
using e2e::Running;
using e2e::window_of;

Running launch(const std::string& data_home) {
  return e2e::launch(VELBROOK_BIN, data_home);
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override { app_ = launch(e2e::temp_dir("velbrook-data")); }

  nlohmann::json invoke(const std::string& call) {
    std::optional<nlohmann::json> settled = app_.page->settle(call);
    return settled ? *settled : nlohmann::json("no answer");
  }

  Running app_;
};

TEST_F(DesktopWindow, OpensTitledAtItsConfiguredSize) {
  const std::string id = window_of(app_.process->pid());
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(e2e::run_and_read("xdotool getwindowname " + id), "Velbrook Intelligence");
  // The window manager may map the window before it settles its size.
  std::string geometry;
  EXPECT_TRUE(e2e::eventually([&] {
    geometry = e2e::run_and_read("xdotool getwindowgeometry --shell " + id);
    return geometry.find("WIDTH=1400") != std::string::npos &&
           geometry.find("HEIGHT=900") != std::string::npos;
  })) << geometry;
  EXPECT_TRUE(app_.page->wait_for("innerWidth === 1400 && innerHeight === 900"))
      << app_.page->eval("[innerWidth, innerHeight]").value_or(nullptr);
}

// The keyboard goes to the page as soon as the window has it: nobody has to
// click into a window that has just opened.
TEST_F(DesktopWindow, TypingReachesThePageWithoutAClickFirst) {
  ASSERT_EQ(app_.page->eval("(() => { const field = document.createElement('input'); "
                            "field.id = 'typed'; document.body.append(field); field.focus(); "
                            "return true; })()"),
            true);
  const std::string id = window_of(app_.process->pid());
  e2e::run_and_read("xdotool windowactivate --sync " + id + " type abc");
  EXPECT_TRUE(app_.page->wait_for("document.getElementById('typed').value === 'abc'"))
      << app_.page->eval("document.getElementById('typed').value").value_or(nullptr);
}

std::string read_text(const std::string& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  return text;
}

// Naming the main thread renamed the process, so `ps` showed "main".
TEST_F(DesktopWindow, TheProcessKeepsItsNameAndNamesItsWorkers) {
  const std::string proc = "/proc/" + std::to_string(app_.process->pid());
  EXPECT_EQ(read_text(proc + "/comm"), "velbrook");
  std::set<std::string> threads;
  EXPECT_TRUE(e2e::eventually([&] {
    threads.clear();
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task")) {
      threads.insert(read_text(task.path().string() + "/comm"));
    }
    return threads.contains("async-worker");
  })) << "threads of the shell's task runtime";
  EXPECT_FALSE(threads.contains("main"));
}

TEST_F(DesktopWindow, ServesTheEmbeddedClientAtTheRoot) {
  EXPECT_EQ(app_.page->eval("location.href"), "kestrin://localhost/");
  EXPECT_EQ(app_.page->eval("isSecureContext"), true);
  // The entry module ran: it rendered into the application document's root.
  EXPECT_TRUE(app_.page->wait_for("document.getElementById('root').childElementCount > 0"));
  EXPECT_EQ(app_.page->eval("typeof __DESKTOP__.core.invoke"), "function");
}

TEST_F(DesktopWindow, ClientRouteSurvivesAReload) {
  ASSERT_TRUE(app_.page->eval("(location.assign('/cases/12'), true)"));
  ASSERT_TRUE(app_.page->wait_for(
      "location.pathname === '/cases/12' && document.readyState === 'complete'"));
  // The marker goes with the old document.
  ASSERT_TRUE(app_.page->eval("(window.__beforeReload = true, location.reload(), true)"));
  ASSERT_TRUE(
      app_.page->wait_for("!window.__beforeReload && location.pathname === '/cases/12' && "
                          "document.readyState === 'complete'"));
  EXPECT_TRUE(app_.page->wait_for("document.getElementById('root').childElementCount > 0"));
}

// Every form of a local address a page is sent to (a sign-out returns to the
// bare origin, the identity provider to the origin with a query) shows as a
// local document, with the page scripts and a bridge that answers; so does a
// reload, and an address typed in as the user would (the inspector's own
// navigation, which is not the page's).
TEST_F(DesktopWindow, EveryFormOfALocalAddressShowsWithItsPageServices) {
  struct Form {
    const char* label;
    const char* address;
    const char* shown;
    bool typed = false;
  };
  // Each differs from the one before in its path or query, so each loads a
  // document of its own.
  const Form forms[] = {
      {"the bare origin", "kestrin://localhost", "kestrin://localhost/"},
      {"the origin with a query", "kestrin://localhost?code=a&state=b",
       "kestrin://localhost/?code=a&state=b"},
      {"a route with a query", "kestrin://localhost/cases/12?tab=Documents",
       "kestrin://localhost/cases/12?tab=Documents"},
      {"the origin with a fragment", "kestrin://localhost#top", "kestrin://localhost/#top"},
      {"the bare origin, typed", "kestrin://localhost", "kestrin://localhost/", true},
      {"a route with a query, typed", "kestrin://localhost/cases/12?tab=Documents",
       "kestrin://localhost/cases/12?tab=Documents", true},
      {"the origin with a query, typed", "kestrin://localhost?code=c",
       "kestrin://localhost/?code=c", true},
  };
  const auto services_answer = [&](const std::string& label) {
    EXPECT_EQ(app_.page->eval("[typeof __DESKTOP__, typeof __DESKTOP__.shell.open]"),
              nlohmann::json({"object", "function"}))
        << label;
    EXPECT_EQ(invoke("__DESKTOP__.path.join('/cases', '12')"),
              nlohmann::json({{"ok", "/cases/12"}}))
        << label;
  };
  for (const Form& f : forms) {
    const nlohmann::json address = f.address;
    ASSERT_TRUE(app_.page->eval("(window.__before = true)"));
    if (f.typed) {
      ASSERT_TRUE(app_.page->call("Page.navigate", {{"url", f.address}})) << f.label;
    } else {
      ASSERT_TRUE(
          app_.page->eval("(setTimeout(() => location.assign(" + address.dump() + ")), true)"));
    }
    ASSERT_TRUE(app_.page->wait_for("!window.__before && document.readyState === 'complete'"))
        << f.label << ": " << app_.page->eval("location.href").value_or(nullptr);
    EXPECT_EQ(app_.page->eval("location.href"), f.shown) << f.label;
    services_answer(f.label);
  }
  ASSERT_TRUE(
      app_.page->eval("(window.__before = true, setTimeout(() => location.reload()), true)"));
  ASSERT_TRUE(app_.page->wait_for("!window.__before && document.readyState === 'complete'"));
  EXPECT_EQ(app_.page->eval("location.href"), "kestrin://localhost/?code=c");
  services_answer("after a reload");
}

TEST_F(DesktopWindow, AnswersCarryOnlyTheOriginAndTypeHeaders) {
  nlohmann::json headers = invoke(
      "fetch('/cases/12?tab=docs#x').then((r) => [r.status, [...r.headers.keys()].sort(), "
      "r.headers.get('content-type'), r.headers.get('access-control-allow-origin')])");
  EXPECT_EQ(headers, nlohmann::json({{"ok",
                                      {200,
                                       {"access-control-allow-origin", "content-type"},
                                       "text/html",
                                       "kestrin://localhost"}}}));
}

TEST_F(DesktopWindow, StatusCommandAnswersTheStatusText) {
  const nlohmann::json expected = {
      {"ok",
       "Velbrook Intelligence v8.7.0 Desktop Engine Online \u2014 Secure Local Storage Active"}};
  EXPECT_EQ(invoke("__DESKTOP__.core.invoke('get_desktop_status')"), expected);
  EXPECT_EQ(invoke("__DESKTOP__.core.invoke('get_desktop_status', { ignored: [1, 2], x: 'y' })"),
            expected);
}

struct Rejection {
  std::string name;
  std::string text;
};

TEST_F(DesktopWindow, RejectsNamesItDoesNotKnowOrAllow) {
  const Rejection cases[] = {
      {"GET_DESKTOP_STATUS", "Command GET_DESKTOP_STATUS not found"},
      {"get_desktop_status ", "Command get_desktop_status  not found"},
      {"get_desktop", "Command get_desktop not found"},
      {"plugin:fs|write_file", "Command plugin:fs|write_file not allowed by ACL"},
  };
  for (const Rejection& c : cases) {
    nlohmann::json name = c.name;
    EXPECT_EQ(invoke("__DESKTOP__.core.invoke(" + name.dump() + ")"),
              nlohmann::json({{"err", c.text}}))
        << c.name;
  }
}

// A page from elsewhere (the identity provider's, say) never gets the bridge
// and so never sees the run's command key.
TEST_F(DesktopWindow, PagesFromElsewhereGetNoBridge) {
  e2e::PageServer elsewhere(page_port(), "<!doctype html><title>elsewhere</title><p>remote</p>");
  const std::string address = "http://127.0.0.1:" + std::to_string(page_port()) + "/signin";
  ASSERT_TRUE(app_.page->eval("(location.assign('" + address + "'), true)"));
  ASSERT_TRUE(app_.page->wait_for("location.href === '" + address +
                                  "' && document.readyState === 'complete'"));
  EXPECT_EQ(app_.page->eval("[typeof __DESKTOP_INTERNALS__, typeof __DESKTOP__]"),
            nlohmann::json({"undefined", "undefined"}));
  // Back on the local origin, the bridge is there again.
  ASSERT_TRUE(app_.page->eval("(location.assign('kestrin://localhost/cases'), true)"));
  ASSERT_TRUE(
      app_.page->wait_for("location.pathname === '/cases' && document.readyState === 'complete'"));
  EXPECT_EQ(invoke("__DESKTOP__.core.invoke('get_desktop_status')").contains("ok"), true);
}

TEST_F(DesktopWindow, ClosingTheWindowExitsWithZero) {
  const std::string id = window_of(app_.process->pid());
  ASSERT_FALSE(id.empty());
  close_window(id);
  EXPECT_EQ(app_.process->wait(e2e::kPatience), 0) << app_.process->stderr_text();
}

TEST(DesktopProfile, PageStorageSurvivesARestart) {
  const std::string data_home = e2e::temp_dir("velbrook-data");
  {
    Running first = launch(data_home);
    ASSERT_EQ(first.page->eval("(localStorage.setItem('kestrin.theme', 'dark'), true)"), true);
    close_window(window_of(first.process->pid()));
    ASSERT_EQ(first.process->wait(e2e::kPatience), 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(data_home + "/law.velbrook.intelligence"));
  Running second = launch(data_home);
  EXPECT_EQ(second.page->eval("localStorage.getItem('kestrin.theme')"), "dark");
}

// Before the page's first frame the window shows the theme the page showed
// last, not the window system's grey nor a white web view.
TEST(DesktopProfile, TheWindowOpensInTheThemeItsPageShowedLast) {
  const std::string data_home = e2e::temp_dir("velbrook-data");
  const std::string stored = data_home + "/law.velbrook.intelligence/window-theme";
  {
    Running first = launch(data_home);
    ASSERT_EQ(
        first.page->eval("(localStorage.setItem('kestrin.theme', 'dark'), "
                         "document.documentElement.setAttribute('data-theme', 'dark'), true)"),
        true);
    EXPECT_TRUE(e2e::eventually([&] { return read_text(stored) == "dark"; })) << stored;
    close_window(window_of(first.process->pid()));
    ASSERT_EQ(first.process->wait(e2e::kPatience), 0);
  }
  // Inside the window wherever the window manager puts it on the screen.
  e2e::ScreenPoint point(900, 500);
  Running second = launch(data_home);
  ASSERT_TRUE(second.page->wait_for("performance.getEntriesByType('paint').length > 0"));
  std::vector<unsigned long> seen = point.stop();
  constexpr unsigned long kRoot = 0x000000, kDarkSplash = 0x101014;
  std::erase(seen, kRoot);
  ASSERT_FALSE(seen.empty()) << "the window never showed at the sampled point";
  EXPECT_EQ(seen.front(), kDarkSplash);
  for (unsigned long colour : seen) {
    EXPECT_NE(colour, 0xf6f5f4ul) << "the window system's grey";
    EXPECT_NE(colour, 0xfffffful) << "a white web view";
  }
}

struct FatalStart {
  std::string label;
  std::string binary;
  std::vector<std::string> unset_env;
  std::vector<std::string> report_lines;  // in this order on standard error
  std::string last_line;                  // the report's end, when it is fixed
};

TEST(DesktopFailures, FatalStartsExitWith101AndTheirReport) {
  const FatalStart cases[] = {
      {"context fails to build",
       VELBROOK_PANIC_BIN,
       {},
       {"thread 'context-creation' panicked at desktop/src/app/build_values.cpp:",
        "the built-in version \"8.7\" is not a semantic version\n"},
       "the generated application context panicked during creation\n"},
      {"no display",
       VELBROOK_BIN,
       {"DISPLAY", "WAYLAND_DISPLAY"},
       {"thread 'main' panicked at desktop/src/app/run.cpp:",
        "error while running Velbrook Desktop application: could not open the window system: "},
       ""},
  };
  for (const FatalStart& c : cases) {
    e2e::Process process({c.binary}, {{"XDG_DATA_HOME", e2e::temp_dir("velbrook-data")}},
                         c.unset_env);
    EXPECT_EQ(process.wait(e2e::kPatience), 101) << c.label;
    const std::string report = process.stderr_text();
    std::size_t at = 0;
    for (const std::string& line : c.report_lines) {
      std::size_t found = report.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.label << ": " << line << "\nin: " << report;
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_TRUE(report.ends_with(c.last_line)) << c.label << ": " << report;
    EXPECT_TRUE(window_of(process.pid(), 0ms).empty()) << c.label;
  }
}

}  // namespace
