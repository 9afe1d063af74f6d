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

// Answers every pick with the paths it was given, as a user would.
class ScriptedDialogs final : public DialogHost {
 public:
  std::optional<std::vector<std::string>> answer;
  PickRequest seen;
  void pick(PickRequest request,
            std::function<void(std::optional<std::vector<std::string>>)> done) override {
    seen = request;
    done(answer);
  }
  void message(MessageRequest, std::function<void()> done) override { done(); }
};

struct Harness {
  GeneratedContext context = build_generated_context({});
  TaskPool tasks{"async-worker", 2};
  FileSystemScope scope{{}, {}, {}};
  ScriptedDialogs dialogs;
  std::unique_ptr<Plugin> plugin = make_dialog_plugin();

  Harness() { plugin->initialize(context, {&tasks, &scope, &dialogs, nullptr, nullptr}); }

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
    std::vector<std::pair<const char*, bool>> allowed;
  };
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
  EXPECT_FALSE(h.scope.allows("/mnt/share/b.pdf"));
}

TEST(DialogPlugin, ACancelledPickAnswersNullAndGrantsNothing) {
  Harness h;
  h.dialogs.answer = std::nullopt;
  EXPECT_EQ(h.open({{"directory", true}}), R"({"ok":null})");
  EXPECT_FALSE(h.scope.allows("/mnt/share/intake"));
}

}  // namespace
}  // namespace velbrook
