#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// The path a file command names: a path text, or a file address
// ("file:///home/a%20b") decoded to its path. Nothing for a text that cannot
// name a file (a NUL byte, an address with a host or a broken escape).
std::optional<std::string> path_from_argument(std::string_view text);

}  // namespace velbrook
