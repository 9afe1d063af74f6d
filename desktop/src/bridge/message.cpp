#include "bridge/message.hpp"

#include "core/json_depth.hpp"

namespace velbrook {

std::variant<CommandMessage, MessageFault> parse_command_message(std::string_view text) {
  if (json_nests_deeper_than(text, kMaxMessageDepth)) return MessageFault::too_deep;
  // JSON text holds no raw NUL (strings escape it), and the parser would take
  // one for the end of the text and ignore whatever follows.
  if (text.find('\0') != std::string_view::npos) return MessageFault::not_a_message;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return MessageFault::not_a_message;
  auto key = doc.find("key");
  auto cmd = doc.find("cmd");
  if (key == doc.end() || !key->is_string() || cmd == doc.end() || !cmd->is_string()) {
    return MessageFault::not_a_message;
  }
  CommandMessage out;
  out.key = key->get<std::string>();
  out.cmd = cmd->get<std::string>();
  auto args = doc.find("args");
  if (args != doc.end() && !args->is_null()) out.args = std::move(*args);
  auto page = doc.find("page");
  if (page != doc.end() && page->is_string()) out.page = page->get<std::string>();
  return out;
}

}  // namespace velbrook
