#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// One command message as the page's bridge script sends it:
// {"key": <command key>, "cmd": <name>, "args": <object>}.
struct CommandMessage {
  std::string key;
  std::string cmd;
  nlohmann::json args = nlohmann::json::object();
};

// Nothing when the text is not such a message.
std::optional<CommandMessage> parse_command_message(std::string_view text);

}  // namespace velbrook
