#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velbrook {

// Bytes from the system random source, or the system's error text.
struct RandomBytes {
  std::vector<unsigned char> bytes;
  std::string error;
};
RandomBytes system_random_bytes(std::size_t count);

}  // namespace velbrook
