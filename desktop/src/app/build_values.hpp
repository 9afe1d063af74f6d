#pragma once

#include <string_view>

#include "app/semantic_version.hpp"
#include "app/server_address.hpp"

namespace velbrook {

// Parsers for the built-in values of the context; a value that fails to parse
// is a fault of the build and panics.
SemanticVersion version_or_panic(std::string_view text);
ServerAddress server_address_or_panic(std::string_view text);

}  // namespace velbrook
