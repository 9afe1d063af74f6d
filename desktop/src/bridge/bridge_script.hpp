#pragma once

#include <string>
#include <string_view>

namespace velbrook {

// The name of the script message channel the bridge posts commands to.
inline constexpr std::string_view kBridgeChannel = "desktopBridge";

// The script world the bridge runs in, apart from the page's own scripts:
// the channel and the command key exist only there, so no page script, and
// no frame or window without the bridge, can post a command or read the key.
inline constexpr std::string_view kBridgeWorld = "velbrook-bridge";

// The bridge, in `kBridgeWorld` of the top document of a local page: takes
// the page's requests from `bridge_client_script`, posts each with the
// per-run command key and the document's origin, and hands the answer back.
std::string bridge_script(std::string_view command_key);

// `__DESKTOP_INTERNALS__` in the page's own world: `invoke` hands a request
// to the bridge through events on the document and answers with its reply.
// Injected before every other page script.
std::string bridge_client_script();

}  // namespace velbrook
