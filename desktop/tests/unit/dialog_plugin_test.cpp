/*
 * Tests the dialog plugin against a scripted host that stands in for the window system. A command
 * goes from the harness to the plugin, the plugin asks the host, and the answer returns to the
 * page through an awaited reply. Picks and saves also change the shared file-system scope, which
 * the tests then query to see exactly what was granted. Message dialogs stay open until a test
 * closes them, so their order can be observed.
 */
#include "plugins/dialog_plugin.hpp"

#include <gtest/gtest.h>

#include <future>

#include "app/generated_context.hpp"
#include "bridge/fs_scope.hpp"
#include "core/task_pool.hpp"
#include "plugins/dialog_host.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

// Answers every pick with the paths it was given, as a user would, and keeps
// message dialogs open until the test closes them.
class ScriptedDialogs final : public DialogHost {
 public:
  // Empty means the user cancelled; a test sets it before sending its command.
  std::optional<std::vector<std::string>> answer;
  // The last pick request, kept so that tests can see what the plugin made of the page's options.
  PickRequest seen;
  void pick(PickRequest request,
            std::function<void(std::optional<std::vector<std::string>>)> done) override {
    // Stored before the callback runs, because that callback may answer the page and let the
    // waiting test read it.
    seen = request;
    done(answer);
  }
  void message(MessageRequest request, std::function<void()> done) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(request.message);
    // The callback is kept instead of called, which is what leaves the dialog open.
    open_.push_back(std::move(done));
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  // Closes the oldest open message dialog, as the user would.
  void close_one() {
    std::function<void()> done;
    {
      std::lock_guard lock(mutex_);
      ASSERT_FALSE(open_.empty());
      // The callback is taken out under the lock but called after it is released. Closing one
      // dialog may show the next from inside the callback, and that enters message(), which locks
      // the same mutex.
      done = std::move(open_.front());
      open_.erase(open_.begin());
    }
    done();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> shown_;
  std::vector<std::function<void()>> open_;
};

// A plugin wired to a real task pool and scope and to scripted dialogs. Members are destroyed in
// reverse order, so the plugin goes before the pool, scope and dialogs whose addresses it was
// given.
struct Harness {
  GeneratedContext context = build_generated_context({});
  TaskPool tasks{"async-worker", 1};
  FileSystemScope scope{{}, {}, {}};
  ScriptedDialogs dialogs;
  std::unique_ptr<Plugin> plugin = make_dialog_plugin();

  Harness() { plugin->initialize(context, {&tasks, &scope, &dialogs, nullptr, nullptr}); }

  // Sends a command and returns at once with a reply that may still be open, which the message
  // test needs to watch several at a time. The check on handle() says that the plugin knows the
  // command, not that it has answered.
  std::shared_ptr<testing::AwaitedReply> send(const char* command, const nlohmann::json& args) {
    auto reply = std::make_shared<testing::AwaitedReply>();
    CommandRequest request{std::string("plugin:dialog|") + command,
                           args,
                           Resolver(reply),
                           {},
                           {"main", "kestrin://localhost/", true}};
    EXPECT_TRUE(plugin->handle(command, request));
    return reply;
  }

  // Waits until every task submitted so far has run (one worker, in order).
  void settle_tasks() {
    // The promise is a local captured by reference; that holds because the function does not
    // return before the task has set it.
    std::promise<void> ran;
    tasks.submit([&ran] { ran.set_value(); });
    ran.get_future().wait();
  }

  // Sends a pick and waits for its answer, so the scope may be queried as soon as this returns. A
  // reply that does not come turns into "no answer" and fails the comparison.
  std::string open(const nlohmann::json& options) {
    auto reply = std::make_shared<testing::AwaitedReply>();
    CommandRequest request{"plugin:dialog|open",
                           {{"options", options}},
                           Resolver(reply),
                           {},
                           {"main", "kestrin://localhost/", true}};
    EXPECT_TRUE(plugin->handle("open", request));
    return reply->wait().value_or("no answer");
  }
};

TEST(DialogPlugin, AFolderPickGrantsOneLevelOrTheWholeTree) {
  struct Case {
    const char* label;
    nlohmann::json options;
    std::string reply;
    // Paths to ask the scope about after the pick, each with the expected verdict.
    std::vector<std::pair<const char*, bool>> allowed;
  };
  // The same folder is picked each time and the options decide the reach. Without "recursive", sub
  // is allowed as a direct child but sub/a.pdf, two levels down, is not. "multiple" changes the
  // shape of the answer: a list comes back even for one folder.
  const Case cases[] = {
      {"one level",
       {{"directory", true}, {"title", "Choose a folder to ingest"}},
       R"({"ok":"/mnt/share/intake"})",
       {{"/mnt/share/intake", true},
        {"/mnt/share/intake/a.pdf", true},
        {"/mnt/share/intake/sub", true},
        {"/mnt/share/intake/sub/a.pdf", false}}},
      {"the whole tree",
       {{"directory", true}, {"recursive", true}},
       R"({"ok":"/mnt/share/intake"})",
       {{"/mnt/share/intake/sub/a.pdf", true}, {"/mnt/share", false}}},
      {"several folders",
       {{"directory", true}, {"multiple", true}},
       R"({"ok":["/mnt/share/intake"]})",
       {{"/mnt/share/intake/a.pdf", true}}},
  };
  for (const Case& c : cases) {
    // A fresh harness per case, or the grants of an earlier pick would still be in the scope.
    Harness h;
    h.dialogs.answer = std::vector<std::string>{"/mnt/share/intake"};
    EXPECT_EQ(h.open(c.options), c.reply) << c.label;
    EXPECT_EQ(h.dialogs.seen.window_label, "main") << c.label;
    for (const auto& [path, allowed] : c.allowed) {
      EXPECT_EQ(h.scope.allows(path), allowed) << c.label << ": " << path;
    }
  }
}

TEST(DialogPlugin, AFilePickGrantsTheFileAlone) {
  Harness h;
  h.dialogs.answer = std::vector<std::string>{"/mnt/share/a.pdf"};
  EXPECT_EQ(h.open({{"filters", {{{"name", "PDF"}, {"extensions", {"pdf"}}}}}}),
            R"({"ok":"/mnt/share/a.pdf"})");
  EXPECT_EQ(h.dialogs.seen.filters.at(0).extensions, std::vector<std::string>{"pdf"});
  EXPECT_TRUE(h.scope.allows("/mnt/share/a.pdf"));
  // The neighbour in the same folder stays closed, so the grant is for the file and not its
  // folder.
  EXPECT_FALSE(h.scope.allows("/mnt/share/b.pdf"));
}

// The window system matches filter patterns by recursion, one level per "*".
TEST(DialogPlugin, FilterExtensionsWithPatternCharactersAreLeftOut) {
  Harness h;
  h.dialogs.answer = std::nullopt;
  // A lone "*" is kept, and so is the dot inside "tar.gz". Empty entries, slashes, backslashes and
  // pattern characters mixed with other text are dropped one by one, without losing the rest of
  // the filter.
  const nlohmann::json extensions = {"pdf",  "*",   "",     "p*f", "*.*",
                                     "[ab]", "d?c", "a\\b", "x/y", "tar.gz"};
  h.open({{"filters", {{{"name", "Mixed"}, {"extensions", extensions}}}}});
  EXPECT_EQ(h.dialogs.seen.filters.at(0).extensions,
            (std::vector<std::string>{"pdf", "*", "tar.gz"}));
}

TEST(DialogPlugin, ASaveAsksForOneFileAndGrantsIt) {
  struct Case {
    const char* label;
    std::optional<std::vector<std::string>> chosen;
    std::string reply;
    bool granted;
  };
  const Case cases[] = {
      {"a file chosen", std::vector<std::string>{"/mnt/share/report.csv"},
       R"({"ok":"/mnt/share/report.csv"})", true},
      {"cancelled", std::nullopt, R"({"ok":null})", false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.dialogs.answer = c.chosen;
    // The page asks for several files and for a folder, neither of which fits a save; the request
    // the host sees must have both turned off.
    const nlohmann::json options = {{"title", "Save the report"},
                                    {"defaultPath", "/mnt/share/report.csv"},
                                    {"multiple", true},
                                    {"directory", true}};
    EXPECT_EQ(h.send("save", {{"options", options}})->wait(), c.reply) << c.label;
    EXPECT_TRUE(h.dialogs.seen.save) << c.label;
    EXPECT_FALSE(h.dialogs.seen.multiple || h.dialogs.seen.directory) << c.label;
    EXPECT_EQ(h.dialogs.seen.title, "Save the report") << c.label;
    EXPECT_EQ(h.dialogs.seen.default_path, "/mnt/share/report.csv") << c.label;
    // Cancelling must leave even the suggested default path closed.
    EXPECT_EQ(h.scope.allows("/mnt/share/report.csv"), c.granted) << c.label;
    EXPECT_FALSE(h.scope.allows("/mnt/share/other.csv")) << c.label;
  }
}

TEST(DialogPlugin, ACancelledPickAnswersNullAndGrantsNothing) {
  Harness h;
  h.dialogs.answer = std::nullopt;
  EXPECT_EQ(h.open({{"directory", true}}), R"({"ok":null})");
  EXPECT_FALSE(h.scope.allows("/mnt/share/intake"));
}

// The page's alert returns at once; a page calling it in a loop stacked one
// modal dialog per call.
TEST(DialogPlugin, MessageDialogsShowOneAtATimeInTheOrderAsked) {
  Harness h;
  std::vector<std::shared_ptr<testing::AwaitedReply>> replies;
  for (const char* text : {"first", "second", "third"}) {
    replies.push_back(h.send("message", {{"message", text}}));
  }
  // The sends return before their tasks have run. Waiting here makes sure the first dialog is up
  // and the other two are queued before anything is counted.
  h.settle_tasks();
  const std::vector<std::string> order = {"first", "second", "third"};
  // With none closed, just "first" has been shown and no reply is answered. After one is closed,
  // "second" is shown too and reply 0 is answered.
  for (std::size_t closed = 0; closed < order.size(); ++closed) {
    EXPECT_EQ(h.dialogs.shown(),
              std::vector<std::string>(order.begin(), order.begin() + closed + 1));
    for (std::size_t i = 0; i < replies.size(); ++i) {
      EXPECT_EQ(replies[i]->answered(), i < closed) << "after " << closed << " closed: " << i;
    }
    // Nothing waits between this and the next round's checks, so the answer and the next dialog
    // must both come before the call returns.
    h.dialogs.close_one();
  }
  for (auto& reply : replies) EXPECT_EQ(reply->wait(), R"({"ok":null})");
}

}  // namespace
}  // namespace velbrook
