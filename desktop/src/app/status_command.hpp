#pragma once

#include <string_view>

#include "bridge/command.hpp"

namespace velbrook {

// A text of its own: it repeats the product name and version but is not
// derived from them, so a version change must change both.
inline constexpr std::string_view DESKTOP_STATUS_TEXT =
    "Velbrook Intelligence v8.7.0 Desktop Engine Online \u2014 Secure Local Storage Active";

// The program's own command handler: answers `get_desktop_status`, reports
// false for every other name without touching the resolver.
bool handle_app_command(CommandRequest request);

}  // namespace velbrook
