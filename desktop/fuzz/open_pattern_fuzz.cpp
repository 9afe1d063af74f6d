// The open pattern's hand-written check against the pattern itself, read by
// the standard library's pattern engine (which recurses per character, so it
// only sees short addresses); long ones must simply be decided.
#include <regex>
#include <string>

#include "fuzz_input.hpp"
#include "plugins/open_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address = velbrook::fuzz::text_of(data, size);
  const bool opens = velbrook::may_open(address);
  if (size <= 512) {
    static const std::regex pattern(velbrook::kOpenPattern.begin(), velbrook::kOpenPattern.end(),
                                    std::regex::ECMAScript);
    FUZZ_CHECK(opens == std::regex_search(address.begin(), address.end(), pattern));
  }
  return 0;
}
