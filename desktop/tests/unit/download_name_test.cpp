/*
 * Checks how a suggested download name is cut down to one plain file name, and how a number is
 * added when that name is taken. The taken-check is a callback, so the tests need no files on
 * disk.
 */
#include "shell/download_name.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velbrook {
namespace {

TEST(DownloadName, KeepsOnlyOnePlainFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.csv", "report.csv"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\win.ini", "win.ini"},
      {"a\nb\tc.txt", "a_b_c.txt"},
      {"...", "download"},
      {"", "download"},
      {" trailing. ", "trailing"},
      {"Defense Brief — Final.docx", "Defense Brief — Final.docx"},
  };
  for (const auto& [suggested, safe] : cases) {
    EXPECT_EQ(safe_download_name(suggested), safe) << suggested;
  }
}

TEST(DownloadName, StaysWithinTheNameLimitWithoutSplittingCharacters) {
  // 200 two-byte letters and ".pdf" make 404 bytes. Within 255 the extension leaves 251 for the
  // letters, an odd number, so a cut by bytes alone would halve one.
  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += "é";  // two bytes each
  const std::string safe = safe_download_name(long_name + ".pdf");
  EXPECT_LE(safe.size(), 255u);
  EXPECT_TRUE(safe.ends_with("é.pdf")) << safe;
}

TEST(DownloadName, NumbersANameThatIsTaken) {
  std::set<std::string> taken = {"report.csv", "report (2).csv", "notes"};
  const auto is_taken = [&](const std::string& n) { return taken.count(n) > 0; };
  // "report (2).csv" is taken as well, so counting goes on to 3.
  EXPECT_EQ(unique_file_name("report.csv", is_taken), "report (3).csv");
  EXPECT_EQ(unique_file_name("notes", is_taken), "notes (2)");
  EXPECT_EQ(unique_file_name("fresh.pdf", is_taken), "fresh.pdf");
}

}  // namespace
}  // namespace velbrook
