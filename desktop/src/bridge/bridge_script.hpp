#pragma once

#include <string>
#include <string_view>

namespace velbrook {

// The name of the script message channel the page posts commands to.
inline constexpr std::string_view kBridgeChannel = "desktopBridge";

// The page's command bridge, `__DESKTOP_INTERNALS__`, carrying the per-run
// command key. Injected first into every local document.
std::string bridge_script(std::string_view command_key);

}  // namespace velbrook
