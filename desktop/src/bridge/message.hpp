#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace velbrook {

// One command message as the page's bridge script sends it:
// {"key": <command key>, "page": <the sending document's address>,
//  "cmd": <name>, "args": <object>}.
struct CommandMessage {
  std::string key;
  std::string cmd;
  nlohmann::json args = nlohmann::json::object();
  std::string page;  // empty when the message names none
};

// How deep a message may nest arrays and objects, itself included; the
// page's own services need four levels.
inline constexpr std::size_t kMaxMessageDepth = 64;

// Why a text is not a command message.
enum class MessageFault { not_a_message, too_deep };

// The message, or why the text is none. A text nested deeper than
// `kMaxMessageDepth` is refused before it is parsed.
std::variant<CommandMessage, MessageFault> parse_command_message(std::string_view text);

}  // namespace velbrook
