/*
 * Draws the random tokens that name byte results and splits a result's size into consecutive
 * chunks.
 */
#include "bridge/byte_transport.hpp"

#include <algorithm>

#include "core/panic.hpp"
#include "core/random.hpp"

namespace velbrook {

std::string byte_result_token() {
  RandomBytes random = system_random_bytes(16);
  if (!random.error.empty()) panic("failed to draw a token: " + random.error);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : random.bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

std::vector<ByteChunk> byte_chunks(std::size_t size, std::size_t chunk_size) {
  std::vector<ByteChunk> chunks;
  // A chunk size of 0 would never advance the offset and the loop would not end.
  chunk_size = std::max<std::size_t>(chunk_size, 1);
  std::size_t offset = 0;
  // Size 10 with chunks of 4 gives {0, 4}, {4, 4} and {8, 2}; size 0 still gives {0, 0}.
  do {
    const std::size_t length = std::min(chunk_size, size - offset);
    chunks.push_back({offset, length});
    offset += length;
  } while (offset < size);
  return chunks;
}

}  // namespace velbrook
