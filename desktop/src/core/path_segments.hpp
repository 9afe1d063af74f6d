#pragma once

#include <string_view>
#include <vector>

namespace velbrook {

// The "/"-separated segments of a path; empty segments and "." are dropped.
std::vector<std::string_view> path_segments(std::string_view path);

}  // namespace velbrook
