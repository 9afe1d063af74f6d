/*
 * Tests that a panic in a submitted task becomes an error answer for the page and leaves the
 * worker alive. Each case submits its work with a request and waits for the reply.
 */
#include "plugins/command_task.hpp"

#include <gtest/gtest.h>

#include "core/panic.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

using testing::AwaitedReply;

// A panic inside a task left the page's promise waiting for ever.
TEST(CommandTask, APanicInTheWorkAnswersWithAnErrorAndTheWorkerCarriesOn) {
  // With a single worker, the second case can be answered just if that worker survived the panic
  // of the first.
  TaskPool tasks("async-worker", 1);
  struct Case {
    const char* label;
    std::function<void(const Resolver&)> work;
    std::string answer;
  };
  const Case cases[] = {
      {"work that panics", [](const Resolver&) { panic("the token could not be drawn"); },
       R"({"err":"Command plugin:fs|read_file panicked: the token could not be drawn"})"},
      {"work after it, on the same worker", [](const Resolver& r) { r.resolve("read"); },
       R"({"ok":"read"})"},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    auto reply = std::make_shared<AwaitedReply>();
    CommandRequest request{"plugin:fs|read_file", {}, Resolver(reply), {}, {}};
    submit_command_task(tasks, request,
                        [work = c.work, resolver = request.resolver] { work(resolver); });
    EXPECT_EQ(reply->wait(), c.answer) << c.label;
  }
  // The panic text must reach standard error as well as the page.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the token could not be drawn"),
            std::string::npos);
}

}  // namespace
}  // namespace velbrook
