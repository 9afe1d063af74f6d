/*
 * Checks that work run on a named thread gets its name and stack size and hands its result back,
 * and how a panic ends: as no result on such a thread, as exit code 101 on the main one. Tests
 * that end the process or rename the main thread run in a child process, so the other tests are
 * not affected.
 */
#include "core/named_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include "core/panic.hpp"

namespace velbrook {
namespace {

struct SeenOnThread {
  std::string kernel_name;
  std::string report_name;
  std::size_t stack = 0;
};

TEST(NamedThread, RunsWithItsNameAndStackAndHandsTheResultBack) {
  std::optional<SeenOnThread> seen =
      run_on_named_thread<SeenOnThread>("context-creation", 8 * 1024 * 1024, [] {
        // Everything is read on the new thread itself, since the name and stack belong to the
        // thread that asks.
        SeenOnThread out;
        // 16 bytes is the kernel's limit with the closing null, which is why "context-creation",
        // 16 letters long, loses its last one.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        out.kernel_name = name;
        out.report_name = current_thread_name();
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &out.stack);
        pthread_attr_destroy(&attr);
        return out;
      });
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->kernel_name, "context-creatio");  // the kernel keeps 15 bytes
  EXPECT_EQ(seen->report_name, "context-creation");
  EXPECT_EQ(seen->stack, 8u * 1024 * 1024);
}

TEST(NamedThread, APanicOnTheThreadBecomesNoResult) {
  ::testing::internal::CaptureStderr();
  std::optional<int> result = run_on_named_thread<int>(
      "worker-with-a-long-name", 1 << 20, []() -> int { panic("the value did not parse"); });
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, std::nullopt);
  // The report uses the full 23-letter name, not the one the kernel cut to 15.
  EXPECT_TRUE(
      report.starts_with("thread 'worker-with-a-long-name' panicked at "
                         "desktop/tests/unit/named_thread_test.cpp:"))
      << report;
  EXPECT_TRUE(report.ends_with(":\nthe value did not parse\n")) << report;
}

TEST(NamedThread, OtherExceptionsAreNotTurnedIntoPanics) {
  // Only a panic becomes an empty result; bad_alloc ends the process instead of passing for a
  // missing value.
  EXPECT_DEATH(
      run_on_named_thread<int>("allocating", 1 << 20, []() -> int { throw std::bad_alloc(); }), "");
}

std::string kernel_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// Naming the main thread renamed the process: `ps` showed "main".
TEST(NamedThread, TheMainThreadKeepsTheProcesssName) {
  // The kernel name must stay as it was while the name used in reports becomes "main". The child
  // reports both checks through its exit code.
  EXPECT_EXIT(
      {
        const std::string before = kernel_name();
        set_current_thread_name("main", true);
        std::exit(kernel_name() == before && current_thread_name() == "main" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Panic, OnTheMainThreadExitsWith101) {
  EXPECT_EXIT(
      {
        set_current_thread_name("main", true);
        panic("error while running Velbrook Desktop application: boom");
      },
      ::testing::ExitedWithCode(101),
      "thread 'main' panicked at desktop/tests/unit/named_thread_test.cpp:[0-9]+:[0-9]+:\n"
      "error while running Velbrook Desktop application: boom");
}

}  // namespace
}  // namespace velbrook
