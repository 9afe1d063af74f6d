/*
 * Tests the path of a command message from the page to its one answer. The dispatcher parses the
 * text, checks the key, the sender and the sending document, then hands plugin commands to a
 * plugin and the others to the program's own handler. The harness supplies a plugin that echoes
 * its arguments and a small rule set, and records what each handler saw, so a test can tell a
 * refusal from a command that ran. The last tests cover the resolver and the message parser by
 * themselves.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include "bridge/message.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

using testing::RecordingReply;

// Stands in for the file-system plugin: it answers read_dir with the arguments it got, which shows
// that they arrive unchanged. For other commands it returns false, and the dispatcher has to
// answer in its place.
class EchoPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  std::optional<std::string> initialize(const GeneratedContext&, ShellServices) override {
    return {};
  }
  std::optional<std::string_view> page_script() const override { return {}; }
  bool handle(std::string_view command, CommandRequest& request) override {
    if (command != "read_dir") return false;
    // Kept before answering so that tests can see the access entries passed along, and see from an
    // empty list that the plugin was not reached.
    seen_access = request.access;
    request.resolver.resolve(request.args);
    return true;
  }
  std::vector<AccessEntry> seen_access;
};

// Admits local pages of window "main" and allows them "plugin:fs|read_dir"
// and "plugin:fs|stat".
class TwoCommands final : public CommandAuthority {
 public:
  std::optional<AccessEntry> allows(std::string_view name,
                                    const CommandSender& sender) const override {
    // Sender and name must both fit. "plugin:fs|stat" is allowed here although the plugin lacks
    // it, which separates "not allowed by ACL" from "not found".
    if (!admits(sender) || (name != "plugin:fs|read_dir" && name != "plugin:fs|stat")) return {};
    return AccessEntry{std::string(name), "main", true};
  }
  bool admits(const CommandSender& sender) const override {
    return sender.local && sender.window_label == "main";
  }
};

constexpr const char* kKey = "0123456789abcdefghij";

// A dispatcher with its plugin, rules and own handler. The dispatcher is declared last and so
// destroyed first, while the plugin it points to still exists.
struct Harness {
  std::vector<std::unique_ptr<Plugin>> plugins;
  EchoPlugin* fs = nullptr;
  std::vector<std::string> handled;
  std::unique_ptr<Dispatcher> dispatcher;

  Harness() {
    auto plugin = std::make_unique<EchoPlugin>();
    // The raw pointer is taken before the move; it stays good because moving a unique_ptr does not
    // move the plugin.
    fs = plugin.get();
    plugins.push_back(std::move(plugin));
    dispatcher = std::make_unique<Dispatcher>(
        kKey, std::vector<Plugin*>{fs},
        [this](CommandRequest r) {
          // Recorded before the name is checked, so a command the handler turns down still shows
          // that it got this far.
          handled.push_back(r.name);
          if (r.name != "known") return false;
          r.resolver.resolve("handled");
          return true;
        },
        std::make_unique<TwoCommands>());
  }

  // A message as the bridge of a local document sends it, unless it names a
  // document of its own.
  std::vector<std::string> send(nlohmann::json message, bool local = true,
                                const std::string& window = "main") {
    // A message that is not an object is passed on untouched, since setting a key on a JSON string
    // would throw.
    if (message.is_object() && !message.contains("page")) {
      message["page"] = "kestrin://localhost/cases";
    }
    return send_text(message.dump(), local, window);
  }

  std::vector<std::string> send_text(const std::string& text, bool local = true,
                                     const std::string& window = "main") {
    auto reply = std::make_shared<RecordingReply>();
    dispatcher->dispatch(text, {window, "kestrin://localhost/", local}, reply);
    // Read directly after the dispatch, so each answer here must come before dispatch() returns.
    return reply->replies;
  }
};

struct RouteCase {
  const char* label;
  nlohmann::json message;
  std::string reply;
  std::vector<std::string> handler_saw;
};

TEST(Dispatcher, RoutesEachCommandToExactlyOneAnswer) {
  // The wrong key differs from the right one in the case of its last letter. The name "Known " is
  // matched and echoed as sent, which is why two spaces stand before "not found". A message that
  // does not parse gets the same answer as a wrong key, and neither reaches the handler.
  const RouteCase cases[] = {
      {"own command", {{"key", kKey}, {"cmd", "known"}}, R"({"ok":"handled"})", {"known"}},
      {"unknown own command",
       {{"key", kKey}, {"cmd", "Known "}, {"args", {{"a", 1}}}},
       R"({"err":"Command Known  not found"})",
       {"Known "}},
      {"allowed plugin command",
       {{"key", kKey}, {"cmd", "plugin:fs|read_dir"}, {"args", {{"path", "/tmp"}}}},
       R"({"ok":{"path":"/tmp"}})",
       {}},
      {"allowed command the plugin lacks",
       {{"key", kKey}, {"cmd", "plugin:fs|stat"}},
       R"({"err":"Command plugin:fs|stat not found"})",
       {}},
      {"plugin command outside the capability",
       {{"key", kKey}, {"cmd", "plugin:fs|write_file"}},
       R"({"err":"Command plugin:fs|write_file not allowed by ACL"})",
       {}},
      {"wrong key",
       {{"key", "0123456789abcdefghiJ"}, {"cmd", "known"}},
       R"({"err":"Invalid command key"})",
       {}},
      {"short key", {{"key", "0123"}, {"cmd", "known"}}, R"({"err":"Invalid command key"})", {}},
      {"no key", {{"cmd", "known"}}, R"({"err":"Invalid command key"})", {}},
      {"not a message", "known", R"({"err":"Invalid command key"})", {}},
  };
  for (const RouteCase& c : cases) {
    Harness h;
    // Comparing the whole list catches a second answer as well as a wrong one.
    EXPECT_EQ(h.send(c.message), std::vector<std::string>{c.reply}) << c.label;
    EXPECT_EQ(h.handled, c.handler_saw) << c.label;
  }
}

TEST(Dispatcher, PluginSeesTheAccessEntryThatAllowedIt) {
  Harness h;
  h.send({{"key", kKey}, {"cmd", "plugin:fs|read_dir"}});
  ASSERT_EQ(h.fs->seen_access.size(), 1u);
  EXPECT_EQ(h.fs->seen_access[0].command, "plugin:fs|read_dir");
}

// The window's own address was checked, not the sending document's: a frame
// of another origin inside the local page passed with the key.
TEST(Dispatcher, SendersTheRulesDoNotAdmitReachNoHandler) {
  struct Case {
    const char* label;
    const char* command;
    bool local;
    std::string window;
    // The address of the document that sent the message, apart from the window's own address; null
    // stands for a message without one.
    nlohmann::json page = "kestrin://localhost/cases";
  };
  const Case cases[] = {
      {"plugin command from a page elsewhere", "plugin:fs|read_dir", false, "main"},
      {"own command from a page elsewhere", "known", false, "main"},
      {"plugin command from another window", "plugin:fs|read_dir", true, "popup"},
      {"own command from another window", "known", true, "popup"},
      {"a document of another origin in a local window", "plugin:fs|read_dir", true, "main",
       "https://elsewhere.example/"},
      {"own command from a document of another origin", "known", true, "main",
       "https://elsewhere.example/"},
      {"a window the page wrote itself", "known", true, "main", "about:blank"},
      {"a message naming no document", "known", true, "main", nullptr},
      {"an address that only begins like the local origin", "known", true, "main",
       "kestrin://localhost.example/"},
      {"the bare origin", "known", true, "main", "kestrin://localhost"},
      {"the origin with a query", "known", true, "main", "kestrin://localhost?code=a"},
  };
  for (const Case& c : cases) {
    Harness h;
    nlohmann::json message = {{"key", kKey}, {"cmd", c.command}, {"page", c.page}};
    // The field is removed entirely, because a null value would still be a field that is present.
    if (c.page.is_null()) message.erase("page");
    // Goes out through send_text(), since send() would fill in the missing page and hide the case.
    EXPECT_EQ(h.send_text(message.dump(), c.local, c.window),
              std::vector<std::string>{std::string(R"({"err":"Command )") + c.command +
                                       R"( not allowed by ACL"})"})
        << c.label;
    EXPECT_TRUE(h.handled.empty()) << c.label;
    EXPECT_TRUE(h.fs->seen_access.empty()) << c.label;
  }
}

// Arguments nested this deep: `levels` arrays around a number.
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + "1" + std::string(levels, ']');
}

// Puts ready-made JSON text in place as the arguments, so deep nesting is sent without first
// building it as a value.
std::string read_dir_message(const std::string& args) {
  return std::string(R"({"key":")") + kKey +
         R"(","page":"kestrin://localhost/","cmd":"plugin:fs|read_dir","args":)" + args + "}";
}

// Copying or writing such a value recursed once per level and overflowed a
// worker's stack.
TEST(Dispatcher, DeeplyNestedMessagesGetAClearErrorAndReachNoHandler) {
  const std::string too_deep =
      R"({"err":"Invalid command message: arrays and objects nested deeper than 64 levels"})";
  struct Case {
    const char* label;
    std::string text;
    std::string reply;
  };
  // The message object is itself one level, so 63 arrays inside it reach the limit of 64 and 64
  // arrays exceed it. The last text is not complete JSON and has no key, yet it gets the depth
  // error, so depth is judged before either of those.
  const Case cases[] = {
      {"a hundred thousand levels", read_dir_message(nested(100'000)), too_deep},
      {"one level over the limit", read_dir_message(nested(64)), too_deep},
      {"at the limit", read_dir_message(nested(63)), R"({"ok":)" + nested(63) + "}"},
      {"brackets inside a text do not nest",
       read_dir_message(R"({"path":")" + std::string(100'000, '[') + R"("})"),
       R"({"ok":{"path":")" + std::string(100'000, '[') + R"("}})"},
      {"nested before the key is known", std::string(100'000, '{'), too_deep},
  };
  for (const Case& c : cases) {
    Harness h;
    EXPECT_EQ(h.send_text(c.text), std::vector<std::string>{c.reply}) << c.label;
    EXPECT_TRUE(h.handled.empty()) << c.label;
  }
}

TEST(Resolver, SendsOnlyTheFirstAnswer) {
  auto reply = std::make_shared<RecordingReply>();
  Resolver resolver(reply);
  // Copies share one state: the rejection through the copy marks the original as answered, and the
  // later resolve sends nothing.
  Resolver copy = resolver;
  EXPECT_FALSE(resolver.answered());
  copy.reject("first");
  resolver.resolve(1);
  EXPECT_TRUE(resolver.answered());
  EXPECT_EQ(reply->replies, std::vector<std::string>{R"({"err":"first"})"});
}

TEST(CommandMessage, ParsesOnlyWellFormedMessages) {
  struct Case {
    std::string text;
    bool valid;
    nlohmann::json args;
  };
  const Case cases[] = {
      {R"({"key":"k","cmd":"c","args":{"x":1}})", true, {{"x", 1}}},
      {R"({"key":"k","cmd":"c"})", true, nlohmann::json::object()},
      {R"({"key":"k","cmd":"c","args":null})", true, nlohmann::json::object()},
      {R"({"key":"k","cmd":"c","args":[1,2]})", true, {1, 2}},
      {R"({"key":1,"cmd":"c"})", false, {}},
      {R"({"key":"k"})", false, {}},
      {R"(["k","c"])", false, {}},
      {R"({"key":"k","cmd":"c")", false, {}},
      // Found by fuzzing: the parser ends the text at a NUL byte.
      {std::string(R"({"key":"k","cmd":"c"})") + '\0' + "[[[", false, {}},
      {std::string(R"({"key":"k","cmd":"c\u0000"})"), true, nlohmann::json::object()},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::variant<CommandMessage, MessageFault> parsed = parse_command_message(c.text);
    const CommandMessage* m = std::get_if<CommandMessage>(&parsed);
    EXPECT_EQ(m != nullptr, c.valid) << c.text;
    // A refused message has no arguments to compare, so the empty value in those rows is not used.
    if (m) {
      EXPECT_EQ(m->args, c.args) << c.text;
    }
  }
}

}  // namespace
}  // namespace velbrook
