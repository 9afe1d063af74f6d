#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// The colour the window shows before its page has painted: the boot splash's
// background in the theme the page showed last, so that the first frame is
// already the page's and no window-system grey shows in between. The theme is
// the page's own (its root element's `data-theme`); the shell keeps the last
// one it saw in a small file of the profile folder, as the page's storage is
// out of its reach at start.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The splash's background for one of the page's theme ids, or nothing for a
// word that is no theme id. Kept equal to the splash of the application
// document.
std::optional<Rgb> theme_background(std::string_view theme);

// The default theme's, for a profile that has none stored yet.
inline constexpr std::string_view kDefaultTheme = "minimal";

// Where the last theme is kept in the profile folder.
std::string window_theme_file(std::string_view profile_folder);

// The stored theme id, or the default when the file is missing, unreadable
// or holds anything but a theme id.
std::string stored_window_theme(const std::string& file);

// Replaces the stored theme (through a temporary file and a rename, so a
// reader never sees half of it); whether it was stored. Words that are no
// theme id are refused.
bool store_window_theme(const std::string& file, std::string_view theme);

// The theme the window follows: the stored one at start, then each one the
// page shows. Lives on the main thread.
class WindowTheme {
 public:
  // Reads the theme stored in `file`.
  explicit WindowTheme(std::string file);

  Rgb background() const;

  // The page showed `theme`: when it is a theme id other than the one kept,
  // it is stored for the next start, and the colour to show from now on is
  // given back; otherwise nothing changes.
  std::optional<Rgb> page_showed(std::string_view theme);

 private:
  std::string file_;
  std::string theme_;
};

// The channel the observer below reports on; it exists only in the bridge's
// own script world, so page scripts cannot post to it.
inline constexpr std::string_view kThemeChannel = "desktopTheme";

// Runs in the bridge's script world of a local top document before its
// scripts: reports the root element's `data-theme` whenever it changes (the
// application document's head script sets it before the first paint).
std::string window_theme_script();

}  // namespace velbrook
