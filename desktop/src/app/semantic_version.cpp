/*
 * Converts between version text and its parts. Parsing cuts the build part off the end first, then
 * the pre-release, and reads what is left as three dotted numbers; a failure at any step rejects
 * the whole text. Formatting puts the parts back in the same order and leaves out empty ones.
 */
#include "app/semantic_version.hpp"

#include <charconv>

namespace velbrook {
namespace {

std::optional<std::uint64_t> parse_number(std::string_view part) {
  // "0" passes but "01" does not, so a number has just one accepted spelling.
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // A value beyond 64 bits sets ec, and a stray character stops the scan before the end; both are
  // rejected.
  if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
  return value;
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  // Using <= gives a trailing dot one more pass: "rc." reaches start 3, equal to its size, and
  // finds an empty identifier.
  while (start <= text.size()) {
    std::size_t end = text.find('.', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view id = text.substr(start, end - start);
    if (id.empty()) return false;
    for (char c : id) {
      bool ok =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string SemanticVersion::text() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  // The plus sign must be handled before the dash, since build text may hold dashes: "1.4.0+b-7"
  // has no pre-release.
  std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre_release)) return std::nullopt;
    text = text.substr(0, dash);
  }
  std::size_t dot1 = text.find('.');
  // A missing first dot carries npos into dot2, so one test covers both.
  std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : text.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  auto major = parse_number(text.substr(0, dot1));
  auto minor = parse_number(text.substr(dot1 + 1, dot2 - dot1 - 1));
  auto patch = parse_number(text.substr(dot2 + 1));
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

}  // namespace velbrook
