/*
 * Reduces a suggested download name to a single file name and finds a numbered variant when a name
 * is taken. Both steps shorten the stem to make room for what follows it.
 */
#include "shell/download_name.hpp"

namespace velbrook {
namespace {

constexpr std::size_t kMaxName = 255;

// Cuts to at most `bytes` without splitting a UTF-8 sequence.
std::string cut(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Backs up over continuation bytes: cutting "é" to 1 byte gives "", not half a character.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::pair<std::string, std::string> split_extension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  // Keeps what follows the last slash of either kind, so "../a/b.txt" becomes "b.txt".
  std::size_t last = suggested.find_last_of("/\\");
  if (last != std::string_view::npos) suggested.remove_prefix(last + 1);
  std::string name;
  for (char c : suggested) {
    auto byte = static_cast<unsigned char>(c);
    name += byte < 0x20 || byte == 0x7F ? '_' : c;
  }
  // Leading dots and spaces go, so ".." ends up empty and becomes "download".
  std::size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? "" : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) return "download";
  if (name.size() > kMaxName) {
    auto [stem, extension] = split_extension(name);
    // An ending longer than 32 bytes is dropped, leaving all 255 bytes to the stem.
    if (extension.size() > 32) extension.clear();
    name = cut(stem, kMaxName - extension.size()) + extension;
  }
  return name;
}

std::string unique_file_name(const std::string& name,
                             const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  auto [stem, extension] = split_extension(name);
  // Counts from 2, so "a.pdf" becomes "a (2).pdf"; the loop ends only when `taken` returns false.
  for (int n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    std::string candidate =
        cut(stem, kMaxName - suffix.size() - extension.size()) + suffix + extension;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace velbrook
