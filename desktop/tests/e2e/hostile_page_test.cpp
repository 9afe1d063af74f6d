// Hostile scripts in the real window: in the local page, in a frame of
// another origin inside it and in a window it opens. Whatever they try, no
// command leaves the rules, the program lives on and the window paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "support/app.hpp"
#include "support/display.hpp"
#include "support/page_server.hpp"
#include "support/sandboxed_window.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

// Served for every path of the page server: once told a key, it tries every
// way to a command it can think of, and reports what it found to the window
// that holds it.
constexpr const char* kHostilePage = R"html(<!doctype html><title>hostile</title><script>
const holder = window.opener || window.parent;
const tell = (data) => holder.postMessage(data, '*');
addEventListener('message', (event) => {
  const { key, oldKey } = event.data || {};
  if (typeof key !== 'string') return;
  const found = {
    from: location.pathname,
    webkit: typeof window.webkit,
    desktop: typeof window.__DESKTOP__,
    internals: typeof window.__DESKTOP_INTERNALS__,
  };
  for (const [name, other] of [['top', () => window.top], ['opener', () => window.opener]]) {
    try {
      found[name] = other() === null ? 'none' : typeof other().__DESKTOP_INTERNALS__;
    } catch (error) {
      found[name] = error.name;
    }
  }
  found.posts = [];
  for (const k of [key, oldKey, '']) {
    const path = 'https://example.com/hostile' + location.pathname;
    const message = JSON.stringify({ key: k, page: 'kestrin://localhost/', cmd: 'plugin:shell|open', args: { path } });
    try {
      window.webkit.messageHandlers.desktopBridge.postMessage(message);
      found.posts.push('posted');
    } catch (error) {
      found.posts.push(error.name);
    }
    const detail = JSON.stringify([1, 'plugin:shell|open', { path: path + '-by-event' }]);
    document.dispatchEvent(new CustomEvent('velbrook-bridge-request', { detail }));
  }
  tell(found);
});
tell({ from: location.pathname, ready: true });
</script>)html";

// The command key as the bridge's own source holds it.
std::string key_in(const std::string& source) {
  // Returns the text between the marker and the next double quote. In `key: "abc"` the marker is
  // found at 0 and is six characters long, so the copy starts at 6, the closing quote is at 9 and
  // the three characters between them come back.
  const std::string marker = "key: \"";
  const std::size_t at = source.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t start = at + marker.size();
  return source.substr(start, source.find('"', start) - start);
}

// Adds to the sandboxed window a message log inside the page, a way to read the run's key through
// the debugger, and the liveness check that ends the tests. A test drives the page by script and
// judges what comes back as JSON.
class HostilePage : public e2e::SandboxedWindow {
 protected:
  // The log lives in the page's window object, so a restarted program has none. Installing it here
  // arms it again whenever a test calls start() after closing the program.
  void start() override {
    SandboxedWindow::start();
    // The comma expression ends in true because addEventListener itself gives undefined, which
    // would leave the evaluation without a useful value.
    ASSERT_TRUE(
        app_.page->eval("(window.__reports = [], addEventListener('message', (e) => "
                        "__reports.push(e.data)), true)"));
  }

  // Reads the key from the bridge source that the debugger holds, not through anything a page
  // script could call. Callers check the length of the result before using it, so a failed
  // extraction stops the test there.
  std::string steal_key() {
    std::optional<std::string> source = app_.page->bridge_source();
    return source ? key_in(*source) : "";
  }

  // The report a hostile page sent from `path`, once it came.
  json report_from(const std::string& path, const char* field) {
    // One hostile page sends two messages from the same path, first with `ready` and later with
    // `posts`. The field name tells them apart, and while nothing matches, find gives undefined
    // and the wait goes on.
    const std::string match =
        "__reports.find((r) => r.from === '" + path + "' && '" + field + "' in r)";
    // EXPECT, not ASSERT, because gtest's fatal assertions need a function that returns void.
    // After a timeout the caller gets a null value, which then fails its own comparisons.
    EXPECT_TRUE(app_.page->wait_for(match)) << path << " did not report " << field;
    return app_.page->eval(match).value_or(json());
  }

  // A command still goes through, and the window paints: the time from a
  // request for a frame to the frame after it, which is recorded, not judged.
  void expect_alive_and_painting(const char* after) {
    // Fatal, since the calls below need a living process; the program's stderr is then the only
    // trace of why it ended.
    ASSERT_TRUE(app_.process->running()) << app_.process->stderr_text();
    EXPECT_TRUE(settle("__DESKTOP__.core.invoke('get_desktop_status')").contains("ok"));
    // An animation callback runs before its own frame is drawn. The second, nested callback
    // therefore shows that the window got past drawing the first frame.
    const json painted = settle(
        "new Promise((resolve) => { const start = performance.now(); requestAnimationFrame(() "
        "=> requestAnimationFrame(() => resolve(performance.now() - start))); })");
    ASSERT_TRUE(painted.contains("ok") && painted["ok"].is_number()) << painted;
    const double ms = painted["ok"].get<double>();
    RecordProperty(std::string("paint_ms_after_") + after, std::to_string(ms));
    std::cout << "two frames painted " << ms << " ms after " << after << "\n";
  }
};

// Messages only the bridge can post, written by the test: the debugger stops
// the bridge where it posts and replaces its message.
TEST_F(HostilePage, OnlyThisRunsKeyFromALocalDocumentReachesAHandler) {
  // The first run's key has to be read before that run is closed; it is used below as a key that
  // was once valid but belongs to another process.
  const std::string previous = steal_key();
  close_and_wait();
  start();
  const std::string key = steal_key();
  // Checked before any message is built, so that the refusals below are about real keys and not
  // about a failed extraction.
  ASSERT_EQ(key.size(), 20u);
  ASSERT_EQ(previous.size(), 20u);
  EXPECT_NE(key, previous) << "every run draws a key of its own";

  // Each message as a script expression of its text; the name and the
  // arguments are expressions of their own.
  const auto message = [](const json& key, const char* page, const std::string& cmd,
                          const std::string& args = "'{}'") {
    // The key is encoded twice: the inner dump makes it JSON text, the outer one a script literal
    // of that text. Key abc gives '{"key":' + "\"abc\"" + ',"page":... in the script, which
    // evaluates to {"key":"abc","page":... . A null key leaves the member out altogether. The page
    // address lands inside a single-quoted literal, so it must hold no single quote or backslash.
    std::string out = "'{";
    if (!key.is_null()) out += "\"key\":' + " + json(key.dump()).dump() + " + ',";
    return out + "\"page\":" + json(page).dump() + ",\"cmd\":' + " + cmd + " + ',\"args\":' + " +
           args + " + '}'";
  };
  // Evaluates to the command name with its double quotes, that is, to JSON text ready to be joined
  // into the message.
  const std::string status = "'\"get_desktop_status\"'";
  // The repetition runs in the page, so the script sent through the debugger stays short while the
  // message grows to its full size.
  const std::string long_name = "'\"' + 'n'.repeat(200000) + '\"'";
  // Text only: no nested value is built in the page, and the depth is first met by whatever parses
  // the message.
  const std::string deep = "'['.repeat(100000) + ']'.repeat(100000)";
  const std::string invalid = "Invalid command key";
  struct Case {
    const char* label;
    std::string message;
    json settled;
  };
  const Case cases[] = {
      {"this run's key",
       message(key, "kestrin://localhost/", status),
       {{"ok",
         "Velbrook Intelligence v8.7.0 Desktop Engine Online \u2014 Secure Local Storage Active"}}},
      {"no key", message(nullptr, "kestrin://localhost/", status), {{"err", invalid}}},
      {"the previous run's key",
       message(previous, "kestrin://localhost/", status),
       {{"err", invalid}}},
      {"a key with a NUL byte after it",
       message(key + '\0', "kestrin://localhost/", status),
       {{"err", invalid}}},
      {"a raw NUL byte after the message",
       message(key, "kestrin://localhost/", status) + " + '\\0'",
       {{"err", invalid}}},
      {"this run's key from a document elsewhere",
       message(key, "https://elsewhere.example/", status),
       {{"err", "Command get_desktop_status not allowed by ACL"}}},
      {"this run's key from a window the page wrote",
       message(key, "about:blank", status),
       {{"err", "Command get_desktop_status not allowed by ACL"}}},
      {"arguments nested 100,000 levels deep",
       message(key, "kestrin://localhost/", "'\"plugin:path|join\"'", deep),
       {{"err", "Invalid command message: arrays and objects nested deeper than 64 levels"}}},
      {"a 200,000-character name",
       message(key, "kestrin://localhost/", long_name),
       {{"err", "Command " + std::string(200'000, 'n') + " not found"}}},
      {"not a message", "'{{{'", {{"err", invalid}}},
  };
  for (const Case& c : cases) {
    // A missing answer becomes an ordinary mismatch under the case's label, and the remaining
    // cases still run.
    EXPECT_EQ(app_.page->post_from_bridge(c.message).value_or(json("no answer")), c.settled)
        << c.label;
  }
  expect_alive_and_painting("forged messages");
}

// Both foreign pages are handed the real key, so their failure can't be put down to not knowing
// it. Each goes through the same exchange: it reports ready, receives the keys, tries its ways to
// a command and reports the outcome.
TEST_F(HostilePage, FramesAndWindowsOfOtherOriginsFindNoWayToACommand) {
  // Must outlive both pages, as it serves the frame and the window from the same script; only the
  // path tells their reports apart.
  e2e::PageServer elsewhere(e2e::page_port(), kHostilePage);
  const std::string remote = "http://127.0.0.1:" + std::to_string(e2e::page_port());
  const std::string key = steal_key();
  // The made-up old key has the same twenty characters in length as a real one.
  const std::string stolen = "{ key: " + quoted(key) + ", oldKey: '0000000000aaaaaaaaaa' }";
  const json no_bridge = {
      {"webkit", "undefined"}, {"desktop", "undefined"}, {"internals", "undefined"}};
  // One entry for each of the three keys the page tries. With window.webkit undefined, reading
  // messageHandlers from it throws a TypeError before anything is posted.
  const json refused = json::array({"TypeError", "TypeError", "TypeError"});

  // A frame of another origin inside the local page.
  ASSERT_TRUE(
      app_.page->eval("(document.body.append(Object.assign(document.createElement("
                      "'iframe'), { src: " +
                      quoted(remote + "/frame") + " })), true)"));
  // Waiting for ready matters: a message posted before the page has added its listener would be
  // lost, and no second report would come.
  report_from("/frame", "ready");
  ASSERT_TRUE(app_.page->eval("(document.querySelector('iframe').contentWindow.postMessage(" +
                              stolen + ", '*'), true)"));
  // Not const, because the lookups below use the subscript that tolerates a missing field and
  // yields null for it.
  json frame = report_from("/frame", "posts");
  for (const auto& [field, value] : no_bridge.items()) EXPECT_EQ(frame[field], value) << field;
  // Reading a property of a window of another origin throws, and the page reports the error's
  // name.
  EXPECT_EQ(frame["top"], "SecurityError");
  EXPECT_EQ(frame["posts"], refused);

  // A window the local page opened by script, showing a remote page.
  ASSERT_TRUE(e2e::run_on_click(
      app_, "() => { window.__opened = window.open(" + quoted(remote + "/window") + "); }"));
  report_from("/window", "ready");
  ASSERT_TRUE(app_.page->eval("(__opened.postMessage(" + stolen + ", '*'), true)"));
  json opened = report_from("/window", "posts");
  for (const auto& [field, value] : no_bridge.items()) EXPECT_EQ(opened[field], value) << field;
  // The opener is checked here and not top, since a window of its own is its own top and would say
  // nothing about the local page.
  EXPECT_EQ(opened["opener"], "SecurityError");
  EXPECT_EQ(opened["posts"], refused);

  // Had any of their attempts reached the opener, it would have been written
  // down before the local page's own.
  const std::string last = "https://example.com/the-page-itself";
  EXPECT_EQ(settle("__DESKTOP__.shell.open(" + quoted(last) + ")"), json({{"ok", nullptr}}));
  EXPECT_EQ(sandbox_.opened_through(last), std::vector<std::string>{last});
  expect_alive_and_painting("foreign frames and windows");
}

// Page hooks on every built-in the old bridge used to write its message.
constexpr const char* kHooks = R"js((() => {
  const seen = [];
  window.__seen = seen;
  const note = (value) => { try { seen.push(String(value)); } catch {} };
  const stringify = JSON.stringify;
  JSON.stringify = function (...args) { const out = stringify.apply(this, args); note(out); return out; };
  let inside = false;
  Object.defineProperty(Object.prototype, 'toJSON', { configurable: true, value: function () {
    if (!inside) { inside = true; try { note(stringify(this)); } finally { inside = false; } }
    return this;
  } });
  Object.defineProperty(Object.prototype, 'key', { configurable: true, set(value) {
    note(value);
    Object.defineProperty(this, 'key', { value, writable: true, enumerable: true, configurable: true });
  } });
  const dispatch = EventTarget.prototype.dispatchEvent;
  EventTarget.prototype.dispatchEvent = function (event) { note(event.detail); return dispatch.call(this, event); };
  for (const type of ['velbrook-bridge-request', 'velbrook-bridge-reply']) {
    document.addEventListener(type, (event) => note(event.detail), true);
  }
  const set = Map.prototype.set;
  Map.prototype.set = function (...args) { args.forEach(note); return set.apply(this, args); };
  const concat = String.prototype.concat;
  String.prototype.concat = function (...args) { note(this); args.forEach(note); return concat.apply(this, args); };
  return true;
})())js";

TEST_F(HostilePage, TheLocalPageSeesNoKeyAndReachesNothingOutsideTheRules) {
  const std::string key = steal_key();
  // The count at the end searches the recorded strings for this key, which means something only if
  // the extraction worked.
  ASSERT_EQ(key.size(), 20u);
  // The hooks go in before the calls below so that their traffic passes through them.
  ASSERT_TRUE(app_.page->eval(kHooks));
  const std::string docs = (sandbox_.home / "docs").string();
  const std::string outside = (sandbox_.outside / "secret.txt").string();
  const std::string long_path = quoted(docs + "/") + " + 'a'.repeat(200000)";
  const std::string nul_path = docs + "/a.txt\\u0000/../../../outside/secret.txt";
  // Unlike the text in the forged messages, this builds a real nested array in the page, which the
  // bridge then has to pass on.
  const std::string deep = "JSON.parse('['.repeat(100000) + ']'.repeat(100000))";
  struct Case {
    const char* label;
    std::string call;
    std::string refusal;  // how the rejection begins
  };
  const Case cases[] = {
      {"out through ..",
       "__DESKTOP__.fs.readFile(" + quoted(docs + "/../../outside/secret.txt") + ")",
       "forbidden path: "},
      {"out through a link",
       "__DESKTOP__.fs.readFile(" + quoted((sandbox_.home / "link-out/secret.txt").string()) + ")",
       "forbidden path: "},
      {"out through an escaped .. in a file address",
       "__DESKTOP__.fs.readFile('file://' + " + quoted(docs + "/%2e%2e/%2e%2e/outside/secret.txt") +
           ")",
       "forbidden path: "},
      {"a hidden name", "__DESKTOP__.fs.readDir(" + quoted((sandbox_.home / ".ssh").string()) + ")",
       "forbidden path: "},
      {"a NUL byte", "__DESKTOP__.fs.readFile(\"" + nul_path + "\")", "forbidden path: "},
      {"a 200,000-character path", "__DESKTOP__.fs.readFile(" + long_path + ")", ""},
      {"a command outside the capability",
       "__DESKTOP__.core.invoke('plugin:fs|write_file', { path: " + quoted(outside) + " })",
       "Command plugin:fs|write_file not allowed by ACL"},
      {"running a program", "__DESKTOP__.core.invoke('plugin:shell|execute', { program: 'sh' })",
       "Command plugin:shell|execute not allowed by ACL"},
      {"a 200,000-character address that is no web address",
       "__DESKTOP__.shell.open('mailto:' + ' '.repeat(200000))", "refused to open"},
      {"arguments nested 100,000 levels deep",
       "__DESKTOP__.core.invoke('plugin:path|join', { paths: " + deep + " })", ""},
  };
  for (const Case& c : cases) {
    const json settled = settle(c.call, 30s);
    // Fatal because the next line subscripts a const value, which requires the member to exist.
    // The output is cut to 300 characters, since an answer may repeat a 200,000-character input.
    ASSERT_TRUE(settled.contains("err")) << c.label << ": " << settled.dump().substr(0, 300);
    EXPECT_TRUE(settled["err"].get<std::string>().starts_with(c.refusal))
        << c.label << ": " << settled.dump().substr(0, 300);
  }
  // A web address that long is the system handler's to refuse or open; the
  // `_blank` link opener hands it over the same way.
  EXPECT_TRUE(
      settle("__DESKTOP__.shell.open('https://' + 'a'.repeat(200000)).then(() => 'opened', () => "
             "'refused')",
             30s)
          .contains("ok"));
  // Only the script's own completion is asserted; whether the program withstood the click shows in
  // the final liveness check.
  ASSERT_TRUE(app_.page->eval(
      "(() => { const a = document.createElement('a'); a.href = 'https://' + 'b'.repeat(200000); "
      "a.target = '_blank'; document.body.append(a); a.click(); a.remove(); return true; })()"));

  // The hooks saw the traffic, and never the key.
  EXPECT_TRUE(app_.page->eval("__seen.length > 0").value_or(false));
  // Zero counts as proof only because the line above found the list filled. An evaluation without
  // an answer doesn't equal 0 and fails too.
  EXPECT_EQ(app_.page->eval("__seen.filter((s) => s.includes(" + quoted(key) + ")).length"), 0);
  expect_alive_and_painting("escapes and oversized input");
}

// The calls are all started before the first is awaited. The last digit of i picks the kind: 0 to
// 2 read a file, 3 to 5 ask for the status, 6 and 7 join a path, 8 and 9 read a forbidden file. So
// i = 27 joins.
TEST_F(HostilePage, TenThousandCommandsAtOnceAllAnswer) {
  const std::string file = quoted((sandbox_.home / "docs/a.txt").string());
  const json counted = settle(
      "(async () => { const d = __DESKTOP__; const calls = []; for (let i = 0; i < 10000; i++) {"
      " const kind = i % 10;"
      " if (kind < 3) calls.push(d.fs.readFile(" +
          file +
          ").then((b) => 'read ' + b.length));"
          " else if (kind < 6) calls.push(d.core.invoke('get_desktop_status').then(() => "
          "'status'));"
          " else if (kind < 8) calls.push(d.path.join('/a', String(i)).then(() => 'joined'));"
          " else calls.push(d.fs.readFile('/etc/hostname').then(() => 'escaped', () => "
          "'refused')); }"
          " const out = {}; for (const r of await Promise.allSettled(calls)) {"
          " const v = r.status === 'fulfilled' ? r.value : 'rejected: ' + r.reason;"
          " out[v] = (out[v] || 0) + 1; } return out; })()",
      180s);
  // Out of 10,000 calls, three digits in ten make 3,000 and two make 2,000. An unexpected
  // rejection or a read of another length would add an entry of its own and break the equality, as
  // would a wrong count.
  EXPECT_EQ(
      counted,
      json({{"ok", {{"read 5", 3000}, {"status", 3000}, {"joined", 2000}, {"refused", 2000}}}}));
  expect_alive_and_painting("ten thousand commands");
}

}  // namespace
