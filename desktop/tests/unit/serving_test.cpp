/*
 * Follows requests through serve_asset, from the address to status, body, type and headers. A
 * requested path is tried as it stands, then with ".html" appended, then as a folder with an
 * index, and last as the main document; an entry that cannot be read counts as absent. The first
 * test uses the embedded fixture set and compares bodies with the files on disk. The others build
 * small tables in memory, where single entries can be damaged.
 */
#include "assets/serving.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "memory_table.hpp"

namespace velbrook {
// Declared outside the unnamed namespace because the definition lives in another translation unit;
// inside it, this would name a different function with internal linkage.
EmbeddedAssetSetDescriptor fixture_asset_set_descriptor();

namespace {

constexpr std::string_view kOrigin = "kestrin://localhost";

// Binary mode keeps the bytes as stored, which the comparison with a served body needs. A file
// that cannot be opened gives an empty string, and path brings its own leading slash.
std::string fixture(const std::string& path) {
  std::ifstream in(std::string(FIXTURE_CLIENT) + path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The type has a column of its own because it does not follow from the served file:
// "/assets/../favicon.svg" gets the bytes of index.html with the type image/svg+xml.
struct ServeCase {
  const char* address;
  const char* served_file;  // the fixture whose bytes are the body
  const char* type;
};

TEST(Serving, RequestsEndAtTheFirstCandidateFound) {
  const ServeCase cases[] = {
      {"kestrin://localhost", "/index.html", "text/html"},
      {"kestrin://localhost/", "/index.html", "text/html"},
      {"kestrin://localhost/index.html", "/index.html", "text/html"},
      {"kestrin://localhost/assets/app-Ab1.js", "/assets/app-Ab1.js", "text/javascript"},
      {"kestrin://localhost/assets/app-Ab1.js?v=2#top", "/assets/app-Ab1.js", "text/javascript"},
      {"kestrin://localhost/assets/app-Ab1.js#frag?x", "/assets/app-Ab1.js", "text/javascript"},
      {"kestrin://localhost/assets/style-Q2.css", "/assets/style-Q2.css", "text/css"},
      {"kestrin://localhost/favicon.svg", "/favicon.svg", "image/svg+xml"},
      {"kestrin://localhost/icon-512.png", "/icon-512.png", "image/png"},
      {"kestrin://localhost/fonts/body_latin.woff2", "/fonts/body_latin.woff2",
       "application/font-woff"},
      // The inner separator percent-encoded, or written as a backslash.
      {"kestrin://localhost/fonts%2Fbody_latin.woff2", "/fonts/body_latin.woff2",
       "application/font-woff"},
      {"kestrin://localhost/fonts\\body_latin.woff2", "/fonts/body_latin.woff2",
       "application/font-woff"},
      {"kestrin://localhost/manifest.webmanifest", "/manifest.webmanifest", "text/html"},
      // Fallbacks: ".html" appended, then a folder's index, then the document.
      {"kestrin://localhost/about", "/about.html", "text/html"},
      {"kestrin://localhost/guide/", "/guide/index.html", "text/html"},
      {"kestrin://localhost/cases/12", "/index.html", "text/html"},
      {"kestrin://localhost/cases/12?tab=docs", "/index.html", "text/html"},
      {"kestrin://localhost/assets/", "/index.html", "text/html"},
      {"kestrin://localhost/assets", "/index.html", "text/html"},
      {"kestrin://localhost/assets/../index.html", "/index.html", "text/html"},
      {"kestrin://localhost/assets/../favicon.svg", "/index.html", "image/svg+xml"},
      // A missing script gets the document's bytes, typed by sniffing them.
      {"kestrin://localhost/assets/gone-1.js", "/index.html", "text/html"},
      // An address of another origin gives the empty path.
      {"https://example.com/assets/app-Ab1.js", "/index.html", "text/html"},
  };
  EmbeddedAssetSet set(fixture_asset_set_descriptor());
  for (const ServeCase& c : cases) {
    AssetResponse r = serve_asset(set, kOrigin, c.address);
    EXPECT_EQ(r.status, 200) << c.address;
    EXPECT_EQ(r.body, fixture(c.served_file)) << c.address;
    EXPECT_EQ(r.content_type, c.type) << c.address;
    // The whole list is compared, so an extra header or a changed order fails too.
    EXPECT_EQ(r.headers, (std::vector<std::pair<std::string, std::string>>{
                             {"Access-Control-Allow-Origin", "kestrin://localhost"},
                             {"Content-Type", c.type}}))
        << c.address;
  }
}

TEST(Serving, ADamagedEntryFallsThroughToTheNextCandidate) {
  using testing::StoredFile;
  // "/report" is the first candidate and is damaged; "/report.html" comes next. The two readable
  // pages have different text, so the body shows that the search went on by one step and did not
  // jump to the main document.
  testing::MemoryTable table({{"/index.html", "<!doctype html><p>doc</p>"},
                              {"/report", "damaged", StoredFile::Garbage},
                              {"/report.html", "<!doctype html><p>report</p>"}});
  EmbeddedAssetSet set(table.descriptor());
  AssetResponse r = serve_asset(set, kOrigin, "kestrin://localhost/report");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<!doctype html><p>report</p>");
}

TEST(Serving, AnswersFiveHundredOnlyWhenTheDocumentItselfFails) {
  using testing::StoredFile;
  struct Case {
    const char* address;
    const char* body;
  };
  // The message names the path that was asked for, not the document that failed. Outer slashes are
  // gone and percent escapes decoded, so "/a%20b/" becomes "a b", and the bare root is reported as
  // index.html.
  const Case cases[] = {
      {"kestrin://localhost/cases/12", "Asset `cases/12` not found"},
      {"kestrin://localhost/", "Asset `index.html` not found"},
      {"kestrin://localhost/a%20b/", "Asset `a b` not found"},
  };
  // The truncated document ends the chain of fallbacks with nothing to serve. The intact script
  // keeps the table from being unreadable as a whole.
  testing::MemoryTable table(
      {{"/index.html", "doc", StoredFile::Truncated}, {"/app.js", "export {};"}});
  EmbeddedAssetSet set(table.descriptor());
  for (const Case& c : cases) {
    AssetResponse r = serve_asset(set, kOrigin, c.address);
    EXPECT_EQ(r.status, 500) << c.address;
    EXPECT_EQ(r.body, c.body);
    // An error answer still carries the origin header, with plain text as its type.
    EXPECT_EQ(r.headers, (std::vector<std::pair<std::string, std::string>>{
                             {"Access-Control-Allow-Origin", "kestrin://localhost"},
                             {"Content-Type", "text/plain"}}));
  }
}

TEST(Serving, DocumentsWithBytesThatAreNotUtf8AreRepaired) {
  // The byte e9 starts a three-byte sequence in UTF-8, and here nothing follows it. In the HTML
  // document it becomes U+FFFD; the .bin entry must keep it, since replacing it would change the
  // file.
  testing::MemoryTable table({{"/index.html", "<!doctype html>caf\xe9"}, {"/raw.bin", "caf\xe9"}});
  EmbeddedAssetSet set(table.descriptor());
  EXPECT_EQ(serve_asset(set, kOrigin, "kestrin://localhost/").body, "<!doctype html>caf\ufffd");
  EXPECT_EQ(serve_asset(set, kOrigin, "kestrin://localhost/raw.bin").body, "caf\xe9");
}

}  // namespace
}  // namespace velbrook
