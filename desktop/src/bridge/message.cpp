#include "bridge/message.hpp"

namespace velbrook {

std::optional<CommandMessage> parse_command_message(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  auto key = doc.find("key");
  auto cmd = doc.find("cmd");
  if (key == doc.end() || !key->is_string() || cmd == doc.end() || !cmd->is_string()) {
    return std::nullopt;
  }
  CommandMessage out{key->get<std::string>(), cmd->get<std::string>()};
  auto args = doc.find("args");
  if (args != doc.end() && !args->is_null()) out.args = std::move(*args);
  return out;
}

}  // namespace velbrook
