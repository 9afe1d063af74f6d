#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command.hpp"

namespace velbrook::testing {

// Keeps every answer a command sends, text and bytes apart.
class RecordingReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { replies.push_back(std::move(reply)); }
  void send_bytes(HeldBytes bytes) override { byte_replies.push_back(std::move(bytes.bytes)); }
  std::vector<std::string> replies;
  std::vector<std::vector<unsigned char>> byte_replies;
};

// The one text answer of a command that answers from another thread.
class AwaitedReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { answer_.set_value(std::move(reply)); }
  // A byte result: "<n> bytes", its bytes kept (with their share of the read
  // budget) until the reply goes.
  void send_bytes(HeldBytes bytes) override {
    std::string text = std::to_string(bytes.size());
    text.append(" bytes");
    bytes_.emplace_back(std::move(bytes));
    answer_.set_value(std::move(text));
  }

  // Nothing when no answer came: the deadline only bounds a command that
  // never answers.
  std::optional<std::string> wait() {
    if (future_.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return {};
    return future_.get();
  }
  bool answered() const {
    return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

 private:
  std::promise<std::string> answer_;
  std::vector<HeldBytes> bytes_;
  std::future<std::string> future_ = answer_.get_future();
};

}  // namespace velbrook::testing
