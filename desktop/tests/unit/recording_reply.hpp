#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/command.hpp"

namespace velbrook::testing {

// Keeps every answer a command sends, text and bytes apart.
class RecordingReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { replies.push_back(std::move(reply)); }
  void send_bytes(std::vector<unsigned char> bytes) override {
    byte_replies.push_back(std::move(bytes));
  }
  std::vector<std::string> replies;
  std::vector<std::vector<unsigned char>> byte_replies;
};

}  // namespace velbrook::testing
