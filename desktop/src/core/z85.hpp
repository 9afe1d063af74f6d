#pragma once

#include <optional>
#include <span>
#include <string>

namespace velbrook {

// Z85 (ZeroMQ base-85): 5 characters for every 4 bytes. Returns nothing when
// the length is not a multiple of 4.
std::optional<std::string> z85_encode(std::span<const unsigned char> bytes);

}  // namespace velbrook
