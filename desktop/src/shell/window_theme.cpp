/*
 * Remembers the theme the page showed last, so that the next start can open the window in its
 * colour. The injected script reports the root element's theme, WindowTheme::page_showed stores a
 * changed one and returns its colour, and the constructor reads it back on the next run. The
 * kBackgrounds table alone decides what counts as a theme id, in reading, storing and following
 * alike.
 */
#include "shell/window_theme.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace velbrook {
namespace {

// The splash backgrounds of index.html, per theme.
constexpr std::array<std::pair<std::string_view, Rgb>, 4> kBackgrounds{{
    {"minimal", {0xff, 0xff, 0xff}},
    {"stock", {0xff, 0xff, 0xff}},
    {"dark", {0x10, 0x10, 0x14}},
    {"scotus", {0xfc, 0xfa, 0xf3}},
}};

// Longer than any theme id: a larger file is not one this shell wrote.
constexpr std::size_t kMostRead = 32;

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Rgb> theme_background(std::string_view theme) {
  for (const auto& [id, colour] : kBackgrounds) {
    if (id == theme) return colour;
  }
  return std::nullopt;
}

std::string window_theme_file(std::string_view profile_folder) {
  return std::string(profile_folder) + "/window-theme";
}

std::string stored_window_theme(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // One byte over the limit is requested, so that a longer file shows itself by filling all 33. A
  // missing file reads as zero bytes and ends in the default; "dark\n" reads as five and trims to
  // "dark".
  std::string text(kMostRead + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const std::string_view theme = trimmed(text);
  if (text.size() > kMostRead || !theme_background(theme)) return std::string(kDefaultTheme);
  return std::string(theme);
}

bool store_window_theme(const std::string& file, std::string_view theme) {
  if (!theme_background(theme)) return false;
  std::error_code error;
  // The error is not checked here: without the folder the stream below fails to open, and its
  // flush reports that.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << theme << '\n';
    // Flushed and checked before the rename, so a failed write leaves the stored theme as it was.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), file.c_str()) == 0;
}

// file_ must stay declared before theme_, whose initialiser reads it.
WindowTheme::WindowTheme(std::string file)
    : file_(std::move(file)), theme_(stored_window_theme(file_)) {}

Rgb WindowTheme::background() const {
  return theme_background(theme_).value_or(Rgb{0xff, 0xff, 0xff});
}

std::optional<Rgb> WindowTheme::page_showed(std::string_view theme) {
  std::optional<Rgb> colour = theme_background(theme);
  if (!colour || theme == theme_) return std::nullopt;
  theme_ = std::string(theme);
  // A profile that cannot be written keeps the old colour for the next start;
  // this run follows the page all the same.
  store_window_theme(file_, theme_);
  return colour;
}

// The observer sees only later changes, so watch also reports once at the start. If the root
// element does not exist yet, a second observer waits for it and then disconnects.
std::string window_theme_script() {
  return "(() => {\n  const channel = window.webkit.messageHandlers." + std::string(kThemeChannel) +
         R"js(;
  let last = null;
  const report = () => {
    const theme = document.documentElement.getAttribute('data-theme');
    if (theme === null || theme.length > 16 || theme === last) return;
    last = theme;
    channel.postMessage(theme);
  };
  const watch = () => {
    new MutationObserver(report).observe(document.documentElement, {
      attributes: true,
      attributeFilter: ['data-theme'],
    });
    report();
  };
  if (document.documentElement) return watch();
  const root = new MutationObserver(() => {
    if (!document.documentElement) return;
    root.disconnect();
    watch();
  });
  root.observe(document, { childList: true });
})();
)js";
}

}  // namespace velbrook
