/*
 * Rebuilds a path segment by segment so that different spellings share one key: "assets\app.js"
 * and "/assets//./app.js" both become "/assets/app.js".
 */
#include "assets/asset_key.hpp"

namespace velbrook {

std::string asset_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  // A path without usable segments, such as "" or "./", maps to the root.
  return key.empty() ? "/" : key;
}

}  // namespace velbrook
