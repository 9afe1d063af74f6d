/*
 * Pins path handling that works on text alone: the paths need not exist, and resolve gets its
 * working folder as an argument. Tables cover joining, normalising and splitting, and single
 * checks cover resolve and suffix removal.
 */
#include "plugins/path_text.hpp"

#include <gtest/gtest.h>

namespace velbrook {
namespace {

using namespace path_text;

TEST(PathText, JoinsAndNormalisesByText) {
  // Parts are joined with slashes before ".." is worked out, so "../b.pdf" removes "sub", the part
  // before it. Empty parts add nothing, and an empty list gives ".".
  const std::pair<std::vector<std::string>, std::string> joins[] = {
      {{"/home/ada/intake", "a.pdf"}, "/home/ada/intake/a.pdf"},
      {{"/home/ada/intake/", "a.pdf"}, "/home/ada/intake/a.pdf"},
      {{"/home/ada", "sub", "../b.pdf"}, "/home/ada/b.pdf"},
      {{"/home", "/ada"}, "/home/ada"},
      {{"a", "", "b"}, "a/b"},
      {{}, "."},
      {{"../x", "../y"}, "../y"},
  };
  for (const auto& [parts, joined] : joins) EXPECT_EQ(join(parts), joined) << joined;

  // A ".." at the root is dropped, one that leads a relative path stays, and a trailing slash
  // survives.
  const std::pair<const char*, const char*> normals[] = {
      {"", "."},
      {"/", "/"},
      {"/..", "/"},
      {"a/./b//c/", "a/b/c/"},
      {"../../a", "../../a"},
      {"/a/b/../../..", "/"},
  };
  for (const auto& [path, normal] : normals) EXPECT_EQ(normalize(path), normal) << path;
  EXPECT_EQ(resolve({"a", "../b"}, "/work"), "/work/b");
  EXPECT_EQ(resolve({"/x", "y/"}, "/work"), "/x/y");
  // A later absolute part restarts the path here, whereas join appends "/ada" to "/home".
  EXPECT_EQ(resolve({"/x", "/y"}, "/work"), "/y");
}

TEST(PathText, TakesPathsApart) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
    const char* ext;
  };
  const Case cases[] = {
      {"/home/ada/brief.final.docx", "brief.final.docx", "/home/ada", ".docx"},
      {"/home/ada/", "ada", "/home", ""},
      {"/home", "home", "/", ""},
      {"/", "", "/", ""},
      {"notes", "notes", ".", ""},
      {"/a/.bashrc", ".bashrc", "/a", ""},
      {"/a/b.", "b.", "/a", "."},
      {"a//b", "b", "a", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basename(c.path, std::nullopt), c.base) << c.path;
    EXPECT_EQ(dirname(c.path), c.dir) << c.path;
    EXPECT_EQ(extname(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(basename("/a/brief.docx", ".docx"), "brief");
  // A suffix equal to the whole name is not removed, so a dot file keeps its name.
  EXPECT_EQ(basename("/a/.docx", ".docx"), ".docx");
  EXPECT_TRUE(is_absolute("/a"));
  EXPECT_FALSE(is_absolute("a/b"));
}

}  // namespace
}  // namespace velbrook
