// The generator run on tests/fixtures/client-files: its tables as the program gets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "assets/embedded_asset_set.hpp"
#include "memory_table.hpp"

namespace velbrook {
// Compares the generated asset tables with the fixture folder they were made from, then changes
// parts of the descriptor or builds small tables in memory to reach cases the fixture lacks. The
// descriptor declared here is the starting point for the fixture tests; an EmbeddedAssetSet built
// from it answers lookups, iteration and script hashes.
EmbeddedAssetSetDescriptor fixture_asset_set_descriptor();

namespace {

std::string read_fixture(const std::string& path) {
  std::ifstream in(std::string(FIXTURE_CLIENT) + path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> fixture_paths() {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FIXTURE_CLIENT)) {
    if (e.is_regular_file()) {
      std::string path = "/";
      // The relative path has no leading slash, while stored keys have one, so it is put in front
      // to make both sets comparable.
      path += e.path().lexically_relative(FIXTURE_CLIENT).generic_string();
      out.insert(std::move(path));
    }
  }
  return out;
}

TEST(GeneratedAssetTable, HoldsEveryFileOfTheFolderAndGivesItsBytesBack) {
  EmbeddedAssetSet set(fixture_asset_set_descriptor());
  std::set<std::string> stored;
  set.iterate([&](std::string_view path, std::span<const unsigned char>) { stored.emplace(path); });
  // Comparing whole sets catches a missing file as well as an extra one. It is an assertion
  // because the loop below looks up only the stored paths.
  ASSERT_EQ(stored, fixture_paths());
  for (const std::string& path : stored) {
    EXPECT_EQ(set.get(path), read_fixture(path)) << path;
  }
}

// Each key differs from a real path by a detail: no leading slash, a letter short, a trailing
// space, other case, a doubled slash, or a folder instead of a file. Lookup has to compare the
// full key, since a hash alone always lands on some slot.
TEST(GeneratedAssetTable, KeysThatOnlyResembleAPathAreAbsent) {
  EmbeddedAssetSet set(fixture_asset_set_descriptor());
  for (const char* key : {"index.html", "/index.htm", "/index.html ", "/INDEX.html", "/index.html/",
                          "//index.html", "", "/", "/assets", "/assets/"}) {
    EXPECT_EQ(set.get(key), std::nullopt) << '"' << key << '"';
  }
}

// The addresses of the stored bytes are compared, not their content, so two equal copies would
// fail.
TEST(GeneratedAssetTable, IdenticalFilesShareOneStoredBlock) {
  EmbeddedAssetSet set(fixture_asset_set_descriptor());
  const unsigned char* icon = nullptr;
  const unsigned char* maskable = nullptr;
  set.iterate([&](std::string_view path, std::span<const unsigned char> stored) {
    if (path == "/icon-512.png") icon = stored.data();
    if (path == "/icon-maskable-512.png") maskable = stored.data();
  });
  // Without this check, two missing files would leave both pointers null and pass as equal.
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, maskable);
}

// In plain byte order "Z" (90) comes before "a" (97), which would swap the two expected hashes.
TEST(GeneratedAssetTable, HashesEveryScriptInPathOrderIgnoringCase) {
  EmbeddedAssetSet set(fixture_asset_set_descriptor());
  std::vector<std::string> texts;
  for (const CspHash& h : set.csp_hashes("/index.html")) {
    EXPECT_EQ(h.kind, CspHashKind::Script);
    texts.emplace_back(h.text);
  }
  // "app-Ab1.js" before "Zeta-9x.js": case is ignored in the ordering.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"'sha256-vWvR80E9BobHJBB23LzADqYz33syLQVls0HOsfp/VBI='",
                                      "'sha256-EqngkTf3S+uJ6CTYemmXpfNWLrQybYz/5kQI9gdeRpI='"}));
}

TEST(AssetTable, APagesOwnHashesFollowTheBuiltInOnes) {
  // The per-page map stores its values as plain "kind:text" lines.
  testing::MemoryTable pages(
      {{"/report.html", "script:'sha256-page'\nstyle:'sha256-look'\nother:'ignored'",
        testing::StoredFile::Plain}});
  EmbeddedAssetSetDescriptor d = fixture_asset_set_descriptor();
  // Only the per-page map is replaced, so the built-in script hashes still come from the fixture.
  d.page_hashes = pages.descriptor().assets;
  EmbeddedAssetSet set(d);
  std::vector<std::pair<CspHashKind, std::string>> got;
  for (const CspHash& h : set.csp_hashes("/report.html")) got.emplace_back(h.kind, h.text);
  // Two built-in hashes plus the page's script and style make four; the line of kind "other" is
  // dropped. The page's own entries therefore start at index 2.
  EXPECT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], (std::pair<CspHashKind, std::string>{CspHashKind::Script, "'sha256-page'"}));
  EXPECT_EQ(got[3], (std::pair<CspHashKind, std::string>{CspHashKind::Style, "'sha256-look'"}));
  // A page without an entry in the map gets just the built-in two.
  EXPECT_EQ(set.csp_hashes("/index.html").size(), 2u);
}

TEST(AssetTable, WithoutDisplacementsEveryKeyIsAbsent) {
  EmbeddedAssetSetDescriptor d = fixture_asset_set_descriptor();
  // The other tables stay as generated, so this shows that lookup copes with an empty displacement
  // list and reports the key as absent.
  d.assets.displacements = {};
  EmbeddedAssetSet set(d);
  EXPECT_EQ(set.get("/index.html"), std::nullopt);
}

TEST(AssetTable, StoredStreamsThatFailToDecodeAreAbsent) {
  using testing::StoredFile;
  // The good file shows that the table itself works. The cut one begins as a valid stream, so its
  // absence shows that a partly decoded result is not handed out.
  testing::MemoryTable table(
      {{"/good.js", std::string(20000, 'g')},
       {"/garbage.js", "x", StoredFile::Garbage},
       {"/cut.js", std::string(20000, 'c') + "tail", StoredFile::Truncated}});
  EmbeddedAssetSet set(table.descriptor());
  EXPECT_EQ(set.get("/good.js"), std::string(20000, 'g'));
  EXPECT_EQ(set.get("/garbage.js"), std::nullopt);
  EXPECT_EQ(set.get("/cut.js"), std::nullopt);
}

}  // namespace
}  // namespace velbrook
