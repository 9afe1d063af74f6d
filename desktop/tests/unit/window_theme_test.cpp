/*
 * Tests how the window's background colour is remembered between starts. A theme id is kept in a
 * small file in the profile; WindowTheme reads it when constructed, follows the ids the page
 * reports and writes back a change. The fixture gives each test a path in a temporary folder, and
 * constructing a second WindowTheme on that path stands for the next start. A last test compares
 * the colours with the application document's own style rules.
 */
#include "shell/window_theme.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velbrook {
namespace {

class WindowThemeFile : public ::testing::Test {
 protected:
  // The test's name is part of the folder's name, so tests in this fixture do not share files, and
  // remove_all clears what an aborted run left. The profile folder is not created here, so a test
  // starts with no theme file.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("velbrook-theme-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    file_ = window_theme_file((folder_ / "profile").string());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // next read.
    std::ofstream(file_, std::ios::binary) << text;
  }

  std::filesystem::path folder_;
  std::string file_;
};

TEST_F(WindowThemeFile, ReadsOnlyAThemeIdAndElseTheDefault) {
  struct Case {
    std::string text;
    const char* theme;
  };
  // Surrounding white space is trimmed, but not without limit: the padded row would trim to "dark"
  // and is refused for its length. The NUL row needs its explicit length of 5 to keep the "rk"
  // after the NUL.
  const Case cases[] = {
      {"dark\n", "dark"},
      {"  scotus \r\n", "scotus"},
      {"stock", "stock"},
      {"sepia\n", "minimal"},
      {"", "minimal"},
      {"DARK\n", "minimal"},
      {"dark\ndark\n", "minimal"},
      // Longer than anything this shell writes.
      {"dark                                       ", "minimal"},
      {std::string("da\0rk", 5), "minimal"},
  };
  EXPECT_EQ(stored_window_theme(file_), "minimal") << "no file yet";
  for (const Case& c : cases) {
    write(c.text);
    EXPECT_EQ(stored_window_theme(file_), c.theme) << '"' << c.text << '"';
  }
}

TEST_F(WindowThemeFile, StoresThemeIdsAndRefusesOtherWords) {
  EXPECT_TRUE(store_window_theme(file_, "dark"));
  EXPECT_EQ(stored_window_theme(file_), "dark");
  EXPECT_FALSE(store_window_theme(file_, "sepia"));
  EXPECT_FALSE(store_window_theme(file_, "dark; rm -rf ~"));
  // A refused word must leave the earlier choice in place, and no ".new" file may remain beside
  // the theme file.
  EXPECT_EQ(stored_window_theme(file_), "dark");
  EXPECT_FALSE(std::filesystem::exists(file_ + ".new"));
}

TEST_F(WindowThemeFile, FollowsThePageAndStoresOnlyChanges) {
  write("scotus\n");
  WindowTheme theme(file_);
  EXPECT_EQ(theme.background(), (Rgb{0xfc, 0xfa, 0xf3}));
  // page_showed returns a colour only when the window has to change, so nullopt covers both the
  // theme already shown and a word that is no theme.
  EXPECT_EQ(theme.page_showed("scotus"), std::nullopt) << "unchanged";
  EXPECT_EQ(theme.page_showed("sepia"), std::nullopt) << "no theme id";
  EXPECT_EQ(stored_window_theme(file_), "scotus");
  EXPECT_EQ(theme.page_showed("dark"), (Rgb{0x10, 0x10, 0x14}));
  EXPECT_EQ(theme.background(), (Rgb{0x10, 0x10, 0x14}));
  // A new object has no memory of the page, so this colour can only have come from the file.
  EXPECT_EQ(WindowTheme(file_).background(), (Rgb{0x10, 0x10, 0x14})) << "the next start";
}

TEST_F(WindowThemeFile, AProfileThatCannotBeWrittenStillFollowsThePage) {
  // The profile path is a file, so nothing can be created under it.
  std::filesystem::create_directories(folder_);
  // With a regular file at "profile", creating that folder fails, and so does storing the theme.
  // The running window still turns dark, but a new object falls back to the white of the default.
  std::ofstream(folder_ / "profile") << "not a folder";
  WindowTheme theme(file_);
  EXPECT_EQ(theme.background(), (Rgb{0xff, 0xff, 0xff}));
  EXPECT_EQ(theme.page_showed("dark"), (Rgb{0x10, 0x10, 0x14}));
  EXPECT_EQ(WindowTheme(file_).background(), (Rgb{0xff, 0xff, 0xff}));
}

// The window shows the splash's colour until the splash paints over it, so
// the two must not drift apart.
std::string splash_background(const std::string& document, const std::string& selector) {
  // This takes the first place where the selector stands before " {". For plain ".boot-splash"
  // that text also occurs inside the themed selectors, so the plain rule has to come first in the
  // document.
  const std::size_t rule = document.find(selector + " {");
  if (rule == std::string::npos) return "missing rule " + selector;
  const std::size_t end = document.find('}', rule);
  const std::size_t property = document.find("background: #", rule);
  // The closing brace bounds the search; otherwise a rule without a background would borrow the
  // colour of a later one.
  if (property == std::string::npos || property > end) return "no background in " + selector;
  // "background: #" is 13 characters long, and the six after it are the colour. The error texts
  // returned above cannot equal six hex digits, so they fail the comparison and show the reason.
  return document.substr(property + 13, 6);
}

std::string hex(Rgb colour) {
  char text[8];
  // Two padded digits per channel match the style sheet's lower-case form: 0x10, 0x10, 0x14 gives
  // "101014", and with the closing NUL that fits the buffer.
  std::snprintf(text, sizeof text, "%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

TEST(WindowThemeColours, AreTheSplashBackgroundsOfTheApplicationDocument) {
  std::ifstream in(APP_DOCUMENT);
  ASSERT_TRUE(in) << APP_DOCUMENT;
  std::stringstream document;
  document << in.rdbuf();
  const std::string page = document.str();
  EXPECT_EQ(hex(*theme_background("minimal")), splash_background(page, ".boot-splash"));
  // "minimal" and "stock" have no rule of their own here, so both are held to the plain splash
  // rule.
  EXPECT_EQ(hex(*theme_background("stock")), splash_background(page, ".boot-splash"));
  EXPECT_EQ(hex(*theme_background("dark")),
            splash_background(page, "[data-theme='dark'] .boot-splash"));
  EXPECT_EQ(hex(*theme_background("scotus")),
            splash_background(page, "[data-theme='scotus'] .boot-splash"));
  EXPECT_EQ(theme_background("sepia"), std::nullopt);
}

}  // namespace
}  // namespace velbrook
