#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velbrook {

// Byte results waiting for the page to fetch them, each under a one-time
// random token. Filled from worker threads, emptied from the main thread.
class ByteHandoff {
 public:
  // The token the page fetches the bytes by.
  std::string put(std::vector<unsigned char> bytes);
  // The bytes, once; nothing for an unknown or already fetched token.
  std::optional<std::vector<unsigned char>> take(const std::string& token);

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<unsigned char>> waiting_;
};

}  // namespace velbrook
