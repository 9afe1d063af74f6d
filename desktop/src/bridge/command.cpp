/*
 * Turns a command's outcome into one reply on its channel. Copies of a resolver share one state,
 * so the first answer from any of them wins.
 */
#include "bridge/command.hpp"

namespace velbrook {

Resolver::Resolver(std::shared_ptr<ReplyChannel> channel) : state_(std::make_shared<State>()) {
  state_->channel = std::move(channel);
}

void Resolver::resolve(const nlohmann::json& value) const {
  if (!claim()) return;
  state_->channel->send(
      nlohmann::json{{"ok", value}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Resolver::resolve_bytes(FileBytes bytes) const {
  if (claim()) state_->channel->send_bytes(std::move(bytes));
}

void Resolver::reject(std::string_view text) const {
  if (!claim()) return;
  state_->channel->send(nlohmann::json{{"err", std::string(text)}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool Resolver::answered() const {
  return state_->answered.load();
}

bool Resolver::claim() const {
  // The atomic exchange returns the old value, so just one of several racing threads sees false.
  return !state_->answered.exchange(true);
}

}  // namespace velbrook
