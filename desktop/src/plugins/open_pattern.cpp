#include "plugins/open_pattern.hpp"

#include <regex>
#include <string>

namespace velbrook {

bool may_open(std::string_view address) {
  static const std::regex pattern(kOpenPattern.begin(), kOpenPattern.end(),
                                  std::regex::ECMAScript | std::regex::optimize);
  return std::regex_search(address.begin(), address.end(), pattern);
}

}  // namespace velbrook
