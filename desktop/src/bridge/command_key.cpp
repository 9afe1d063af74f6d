/*
 * Draws the key that page commands must carry.
 */
#include "bridge/command_key.hpp"

#include "core/panic.hpp"
#include "core/random.hpp"
#include "core/z85.hpp"

namespace velbrook {

std::string make_command_key() {
  RandomBytes random = system_random_bytes(16);
  if (!random.error.empty()) {
    panic("failed to draw the command key from the system random source: " + random.error);
  }
  // Z85 needs a multiple of 4 bytes; 16 satisfies that, so the result is dereferenced unchecked.
  return *z85_encode(random.bytes);
}

}  // namespace velbrook
