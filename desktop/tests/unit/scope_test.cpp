/*
 * Tests path permission at two levels. ScopePattern turns one pattern, with its folder variable
 * filled in, into a matcher for canonical paths. FileSystemScope combines allow and deny patterns
 * with folders and files granted later, and answers for a path as a whole. The tables share one
 * set of folders and state the expected verdict per path, and a further table uses huge paths to
 * bound the cost of matching.
 */
#include <gtest/gtest.h>

#include "bridge/fs_scope.hpp"
#include "bridge/scope_pattern.hpp"

namespace velbrook {
namespace {

const ScopeFolders kFolders = {
    {"HOME", "/home/ada"}, {"DOCUMENT", "/data/Documents"}, {"DOWNLOAD", "/home/ada/Downloads"}};

struct MatchCase {
  const char* pattern;
  const char* path;
  bool matches;
};

TEST(ScopePattern, MatchesCanonicalPaths) {
  const MatchCase cases[] = {
      // "**" reaches any depth, the folder itself included.
      {"$HOME/**", "/home/ada", true},
      {"$HOME/**", "/home/ada/cases/2024/a.pdf", true},
      {"$HOME/**", "/home/adam/a.pdf", false},
      {"$HOME/**", "/home", false},
      {"$DOCUMENT/**", "/data/Documents/brief.docx", true},
      // "*" stays within one segment.
      {"/srv/intake/*", "/srv/intake/a.pdf", true},
      {"/srv/intake/*", "/srv/intake/sub", true},
      {"/srv/intake/*", "/srv/intake/sub/a.pdf", false},
      {"/srv/intake/*", "/srv/intake", false},
      {"/srv/*/a.pdf", "/srv/intake/a.pdf", true},
      {"/srv/*.pdf", "/srv/scan.pdf", true},
      {"/srv/*.pdf", "/srv/scan.pdf.txt", false},
      {"/srv/**/a.pdf", "/srv/a.pdf", true},
      {"/srv/**/a.pdf", "/srv/x/y/a.pdf", true},
      {"/srv/**/a.pdf", "/srv/x/y/b.pdf", false},
      // Letter case counts on these file systems.
      {"$HOME/**", "/HOME/ada/a.pdf", false},
      {"/srv/Intake/*", "/srv/intake/a.pdf", false},
      {"/srv/*.PDF", "/srv/scan.pdf", false},
      // A wildcard never matches a hidden name; a literal one does.
      {"$HOME/**", "/home/ada/.ssh/id_ed25519", false},
      {"$HOME/**", "/home/ada/.ssh", false},
      {"$HOME/**", "/home/ada/.local/share/profile/cookies", false},
      {"$HOME/**", "/home/ada/cases/.notes", false},
      {"/srv/intake/*", "/srv/intake/.env", false},
      {"$HOME/.config/**", "/home/ada/.config/app/x", true},
      {"/srv/.*", "/srv/.env", true},
      // A variable's folder is literal, and a missing or relative one fails.
      {"$DESKTOP/**", "/home/ada/Desktop/a", false},
      {"srv/*", "/srv/a", false},
  };
  for (const MatchCase& c : cases) {
    std::optional<ScopePattern> pattern = ScopePattern::parse(c.pattern, kFolders);
    // A pattern that does not parse counts as no match, so the rows for a missing variable and a
    // relative pattern expect false whether parsing or matching turns them down.
    EXPECT_EQ(pattern && pattern->matches(c.path), c.matches) << c.pattern << " vs " << c.path;
  }
}

// Paths from the page may be as long as it likes; patterns with several "**"
// must not try every way of splitting them.
TEST(ScopePattern, LongPathsAreDecidedInOnePassPerPatternSegment) {
  std::string deep = "/home/ada";
  // This gives 50,000 segments below the home folder. With four "**" in a pattern, trying every
  // split would grow with about the fourth power of that number.
  for (int i = 0; i < 50'000; ++i) deep += "/d";
  // One segment of 200,000 letters does the same for "*" within a name. "*x*x*x*y" is the hard
  // case: every x fits in many places, yet the name ends in "f", so no choice can succeed.
  const std::string long_name = "/home/ada/" + std::string(200'000, 'x') + ".pdf";
  const struct {
    const char* pattern;
    std::string path;
    bool matches;
  } cases[] = {
      {"$HOME/**", deep + "/a.pdf", true},
      {"$HOME/**", deep + "/.git/a", false},
      {"$HOME/**/**/**/**/a.pdf", deep + "/a.pdf", true},
      {"$HOME/**/**/**/**/a.pdf", deep + "/b.pdf", false},
      {"$HOME/*", long_name, true},
      {"$HOME/*.pdf", long_name, true},
      {"$HOME/*x*x*x*y", long_name, false},
  };
  for (const auto& c : cases) {
    std::optional<ScopePattern> pattern = ScopePattern::parse(c.pattern, kFolders);
    // Parsing has to succeed here, because the next line dereferences the optional and a row
    // expecting false must fail in the matching.
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(c.path), c.matches) << c.pattern;
  }
}

TEST(ScopePattern, AFolderWithWildcardsInItsNameIsTakenLiterally) {
  // The star belongs to the folder's name. If the variable were replaced before wildcards are
  // recognised, "/home/aXb/x" would match as well.
  const ScopeFolders odd = {{"HOME", "/home/a*b"}};
  std::optional<ScopePattern> pattern = ScopePattern::parse("$HOME/*", odd);
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->matches("/home/a*b/x"));
  EXPECT_FALSE(pattern->matches("/home/aXb/x"));
  // A literal pattern takes the whole text as a name, brackets and star included; the second
  // argument alone says how far below it the match reaches.
  const ScopePattern picked = ScopePattern::literal("/mnt/[x]*", ScopePattern::Below::one_level);
  EXPECT_TRUE(picked.matches("/mnt/[x]*/file"));
  EXPECT_FALSE(picked.matches("/mnt/[x]y/file"));
}

struct ScopeCase {
  const char* label;
  const char* path;
  bool allowed;
};

TEST(FileSystemScope, GrowsByPickedFoldersAndFiles) {
  FileSystemScope scope({"$HOME/**", "$DOCUMENT/**", "$DOWNLOAD/**", "$DESKTOP/**"}, {}, kFolders);
  // The flag chooses the depth: false admits the folder and its direct entries, true admits any
  // depth below it.
  scope.grant_folder("/mnt/share/intake", false);
  scope.grant_folder("/mnt/share/archive", true);
  // A picked folder is matched as a literal, so its own leading dot does not shut it out, while
  // hidden entries below a pick stay refused.
  scope.grant_folder("/mnt/share/.hidden-pick", false);
  scope.grant_file("/mnt/share/single.pdf");
  // The sibling rows guard against comparing by text prefix: "/mnt/share/intake2" begins with
  // "/mnt/share/intake", and "single.pdf.bak" begins with "single.pdf", yet neither was picked.
  const ScopeCase cases[] = {
      {"inside home", "/home/ada/a.pdf", true},
      {"redirected documents folder", "/data/Documents/a.pdf", true},
      {"another drive, not picked", "/mnt/other/a.pdf", false},
      {"one-level pick: the folder", "/mnt/share/intake", true},
      {"one-level pick: a file", "/mnt/share/intake/a.pdf", true},
      {"one-level pick: a subfolder", "/mnt/share/intake/sub", true},
      {"one-level pick: inside a subfolder", "/mnt/share/intake/sub/a.pdf", false},
      {"one-level pick: a hidden entry", "/mnt/share/intake/.git", false},
      {"one-level pick: its parent", "/mnt/share", false},
      {"one-level pick: a sibling with its name as prefix", "/mnt/share/intake2/a.pdf", false},
      {"tree pick: any depth", "/mnt/share/archive/2019/03/a.pdf", true},
      {"tree pick: a hidden folder in it", "/mnt/share/archive/.cache/x", false},
      {"a picked hidden folder itself", "/mnt/share/.hidden-pick", true},
      {"a picked hidden folder's entries", "/mnt/share/.hidden-pick/a.pdf", true},
      {"a picked file", "/mnt/share/single.pdf", true},
      {"beside a picked file", "/mnt/share/single.pdf.bak", false},
  };
  for (const ScopeCase& c : cases) EXPECT_EQ(scope.allows(c.path), c.allowed) << c.label;
}

TEST(FileSystemScope, DenyPatternsWin) {
  // "/home/ada/private/a" matches both lists, so this row shows that an allow match does not
  // settle the answer.
  FileSystemScope scope({"$HOME/**"}, {"$HOME/private/**"}, kFolders);
  EXPECT_TRUE(scope.allows("/home/ada/public/a"));
  EXPECT_FALSE(scope.allows("/home/ada/private/a"));
}

}  // namespace
}  // namespace velbrook
