#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/read_budget.hpp"

namespace velbrook {

// Who sent a page command.
struct CommandSender {
  std::string window_label;
  std::string page_address;  // the address of the document that sent it
  bool local = false;        // whether that document is served from the local origin
};

// Where one answer to a page command goes. Implementations may be called from
// any thread and hand the answer to the thread that owns the web view.
class ReplyChannel {
 public:
  virtual ~ReplyChannel() = default;
  // `reply` is the JSON text of {"ok": value} or {"err": text}.
  virtual void send(std::string reply) = 0;
  // A byte result. It does not travel in the message: the reply names a
  // one-time token (`kBytesReplyPrefix` and the token), and the bytes reach
  // the page apart from it as an array buffer (bridge/byte_transport.hpp).
  // They keep their share of the read budget until the page's process has
  // them.
  virtual void send_bytes(FileBytes bytes) = 0;
};

// Marks a reply that names a byte result. Large files would be several times
// their size as a JSON array of numbers, and slow to encode and parse.
inline constexpr std::string_view kBytesReplyPrefix = "b:";

// Sends exactly one answer back to the page; later answers are dropped.
class Resolver {
 public:
  explicit Resolver(std::shared_ptr<ReplyChannel> channel);
  void resolve(const nlohmann::json& value) const;
  void resolve_bytes(FileBytes bytes) const;
  void reject(std::string_view text) const;
  bool answered() const;

 private:
  struct State {
    std::shared_ptr<ReplyChannel> channel;
    std::atomic<bool> answered{false};
  };
  bool claim() const;
  std::shared_ptr<State> state_;
};

// One access entry the shell matched for a command (none for the program's
// own commands).
struct AccessEntry {
  std::string command;
  std::string window_pattern;
  bool local_only = true;
};

struct CommandRequest {
  std::string name;
  nlohmann::json args;
  Resolver resolver;
  std::vector<AccessEntry> access;
  CommandSender sender;
};

// Reports whether it handled the name; a handler that did not must leave the
// resolver untouched.
using CommandHandler = std::function<bool(CommandRequest)>;

}  // namespace velbrook
