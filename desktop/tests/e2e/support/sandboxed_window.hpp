#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "app.hpp"
#include "sandbox.hpp"

namespace e2e {

// A test of the real program run in a sandbox of its own: its home folder,
// its profile and a fake system handler for addresses.
class SandboxedWindow : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  // Starts the program (again): `app_` drives the new run.
  virtual void start() {
    app_ = {};
    app_ = launch(VELBROOK_BIN, (sandbox_.home / ".local/share").string(), sandbox_.env());
  }

  void close_and_wait() {
    close_window(window_of(app_.process->pid()));
    ASSERT_EQ(app_.process->wait(kPatience), 0) << app_.process->stderr_text();
  }

  nlohmann::json settle(const std::string& call, std::chrono::milliseconds timeout = kPatience) {
    std::optional<nlohmann::json> settled = app_.page->settle(call, timeout);
    return settled ? *settled : nlohmann::json("no answer");
  }

  // For a promise that settles only once the test acts (on a native dialog,
  // say): starts it, and `settled` then waits for what it settled to.
  std::string start_settling(const std::string& call) {
    return app_.page->start_settling(call).value_or("");
  }
  nlohmann::json settled(const std::string& slot) {
    std::optional<nlohmann::json> value = slot.empty() ? std::nullopt : app_.page->settled_in(slot);
    return value ? *value : nlohmann::json("no answer");
  }

  // A text as a script's string literal.
  static std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

  Sandbox sandbox_;
  Running app_;
};

}  // namespace e2e
