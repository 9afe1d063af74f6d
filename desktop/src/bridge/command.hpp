#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velbrook {

// Where one answer to a page command goes. Implementations may be called from
// any thread and hand the answer to the thread that owns the web view.
class ReplyChannel {
 public:
  virtual ~ReplyChannel() = default;
  // `reply` is the JSON text of {"ok": value} or {"err": text}.
  virtual void send(std::string reply) = 0;
};

// Sends exactly one answer back to the page; later answers are dropped.
class Resolver {
 public:
  explicit Resolver(std::shared_ptr<ReplyChannel> channel);
  void resolve(const nlohmann::json& value) const;
  void reject(std::string_view text) const;
  bool answered() const;

 private:
  struct State {
    std::shared_ptr<ReplyChannel> channel;
    std::atomic<bool> answered{false};
  };
  void send(std::string reply) const;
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
};

// Reports whether it handled the name; a handler that did not must leave the
// resolver untouched.
using CommandHandler = std::function<bool(CommandRequest)>;

}  // namespace velbrook
