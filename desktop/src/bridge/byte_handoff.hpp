#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/read_budget.hpp"

namespace velbrook {

// Byte results waiting for the page to fetch them, each under a one-time
// random token. Filled from worker threads, emptied from the main thread.
class ByteHandoff {
 public:
  // The token the page fetches the bytes by.
  std::string put(HeldBytes bytes);
  // The bytes, once; nothing for an unknown or already fetched token.
  std::optional<HeldBytes> take(const std::string& token);

 private:
  std::mutex mutex_;
  std::map<std::string, HeldBytes> waiting_;
};

}  // namespace velbrook
