/*
 * Parks byte results under random hex tokens until they are collected, with one mutex guarding the
 * map for both sides.
 */
#include "bridge/byte_handoff.hpp"

#include "core/panic.hpp"
#include "core/random.hpp"

namespace velbrook {

std::string ByteHandoff::put(HeldBytes bytes) {
  RandomBytes random = system_random_bytes(16);
  if (!random.error.empty()) panic("failed to draw a token: " + random.error);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : random.bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  // Locked only now, so drawing the token does not hold up other threads.
  std::lock_guard lock(mutex_);
  waiting_.emplace(token, std::move(bytes));
  return token;
}

std::optional<HeldBytes> ByteHandoff::take(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto found = waiting_.find(token);
  if (found == waiting_.end()) return std::nullopt;
  // Moved out and erased under one lock, so two callers with the same token cannot both get the
  // bytes.
  HeldBytes bytes = std::move(found->second);
  waiting_.erase(found);
  return bytes;
}

}  // namespace velbrook
