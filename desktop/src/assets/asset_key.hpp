#pragma once

#include <string>
#include <string_view>

namespace velbrook {

// The lookup key of a request path: a leading "/", segments split at "/" and
// "\", empty and "." segments dropped, ".." segments kept as they are.
std::string asset_key(std::string_view path);

}  // namespace velbrook
