/*
 * Builds the web view's profile path from the environment, without touching the disk.
 */
#include "shell/profile_folder.hpp"

namespace velbrook {

std::string profile_folder(std::string_view identifier, const EnvLookup& env,
                           std::string_view fallback_home) {
  std::string base;
  // A relative value such as "data" is ignored and HOME decides instead.
  if (auto data = env("XDG_DATA_HOME"); data && data->starts_with('/')) {
    base = *data;
  } else {
    auto home = env("HOME");
    base = (home && !home->empty() ? *home : std::string(fallback_home)) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + std::string(identifier);
}

}  // namespace velbrook
