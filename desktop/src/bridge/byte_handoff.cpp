#include "bridge/byte_handoff.hpp"

#include "core/panic.hpp"
#include "core/random.hpp"

namespace velbrook {

std::string ByteHandoff::put(std::vector<unsigned char> bytes) {
  RandomBytes random = system_random_bytes(16);
  if (!random.error.empty()) panic("failed to draw a token: " + random.error);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : random.bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  std::lock_guard lock(mutex_);
  waiting_.emplace(token, std::move(bytes));
  return token;
}

std::optional<std::vector<unsigned char>> ByteHandoff::take(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto found = waiting_.find(token);
  if (found == waiting_.end()) return std::nullopt;
  std::vector<unsigned char> bytes = std::move(found->second);
  waiting_.erase(found);
  return bytes;
}

}  // namespace velbrook
