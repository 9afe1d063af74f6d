#pragma once

#include <optional>
#include <span>
#include <string>

namespace velbrook {

// Decompresses one stored Brotli stream. A stream that fails to decode, or is
// cut short, yields nothing; no error text leaves here.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored);

}  // namespace velbrook
