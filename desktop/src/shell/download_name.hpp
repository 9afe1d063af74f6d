#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velbrook {

// The name a download is saved under: the page's or server's suggestion
// reduced to one plain file name (no folders, no control characters, not
// hidden, not empty, at most 255 bytes).
std::string safe_download_name(std::string_view suggested);

// `name`, or "name (2).ext", "name (3).ext" … the first that `taken` denies.
std::string unique_file_name(const std::string& name,
                             const std::function<bool(const std::string&)>& taken);

}  // namespace velbrook
