#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrook::path_text {

// Path operations on text alone, with this system's separator "/": nothing
// is looked up on disk, so a link is not followed and ".." is taken by name.
std::string normalize(std::string_view path);
std::string join(const std::vector<std::string>& parts);
std::string resolve(const std::vector<std::string>& parts, std::string_view working_folder);
std::string basename(std::string_view path, std::optional<std::string_view> extension);
std::string dirname(std::string_view path);
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace velbrook::path_text
