#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The per-user folder of the web view's profile: `identifier` under the user's
// data folder ($XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share, else `fallback_home`/.local/share).
std::string profile_folder(std::string_view identifier, const EnvLookup& env,
                           std::string_view fallback_home);

}  // namespace velbrook
