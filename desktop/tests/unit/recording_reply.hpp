#pragma once

#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command.hpp"

namespace velbrook::testing {

// The bytes of a byte result, read from its open file when it is one.
inline std::vector<unsigned char> bytes_of(const FileBytes& result) {
  if (!result.is_file()) return result.bytes;
  std::vector<unsigned char> bytes(result.size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        pread(result.file.get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Keeps every answer a command sends, text and bytes apart.
class RecordingReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { replies.push_back(std::move(reply)); }
  void send_bytes(FileBytes bytes) override { byte_replies.push_back(bytes_of(bytes)); }
  std::vector<std::string> replies;
  std::vector<std::vector<unsigned char>> byte_replies;
};

// The one text answer of a command that answers from another thread.
class AwaitedReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { answer_.set_value(std::move(reply)); }
  // A byte result: "<n> bytes", or "<n> bytes in the open file", the result
  // kept (with its share of the read budget) until the reply goes.
  void send_bytes(FileBytes bytes) override {
    std::string text = std::to_string(bytes_of(bytes).size());
    text.append(bytes.is_file() ? " bytes in the open file" : " bytes");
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
  std::vector<FileBytes> bytes_;
  std::future<std::string> future_ = answer_.get_future();
};

}  // namespace velbrook::testing
