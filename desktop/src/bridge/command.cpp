#include "bridge/command.hpp"

namespace velbrook {

Resolver::Resolver(std::shared_ptr<ReplyChannel> channel) : state_(std::make_shared<State>()) {
  state_->channel = std::move(channel);
}

void Resolver::resolve(const nlohmann::json& value) const {
  send(
      nlohmann::json{{"ok", value}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Resolver::reject(std::string_view text) const {
  send(nlohmann::json{{"err", std::string(text)}}.dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace));
}

bool Resolver::answered() const {
  return state_->answered.load();
}

void Resolver::send(std::string reply) const {
  if (state_->answered.exchange(true)) return;
  state_->channel->send(std::move(reply));
}

}  // namespace velbrook
