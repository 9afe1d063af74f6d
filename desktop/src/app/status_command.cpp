/*
 * Answers one command by name with a fixed status text, resolved as a JSON string, and leaves
 * other names to the caller.
 */
#include "app/status_command.hpp"

#include <string>

namespace velbrook {

bool handle_app_command(CommandRequest request) {
  constexpr std::string_view kName = "get_desktop_status";
  if (request.name.size() != kName.size() || request.name != kName) return false;
  request.resolver.resolve(nlohmann::json(std::string(DESKTOP_STATUS_TEXT)));
  return true;
}

}  // namespace velbrook
