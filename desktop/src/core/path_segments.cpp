/*
 * Splits a path into views of the caller's text, which must outlive them. "/a//./b/" gives "a" and
 * "b"; ".." is kept as a segment.
 */
#include "core/path_segments.hpp"

namespace velbrook {

std::vector<std::string_view> path_segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(at, end - at);
    if (!segment.empty() && segment != ".") out.push_back(segment);
    at = end + 1;
  }
  return out;
}

}  // namespace velbrook
