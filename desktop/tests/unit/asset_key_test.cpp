/*
 * Checks how request paths are turned into asset keys and how percent escapes are decoded, each
 * with a table of inputs and expected results.
 */
#include "assets/asset_key.hpp"

#include <gtest/gtest.h>

#include "assets/serving.hpp"

namespace velbrook {
namespace {

// Backslashes count as separators, repeated ones collapse, and "." segments and a trailing slash
// go. A ".." segment stays as text and is not resolved, while "..." is an ordinary name.
TEST(AssetKey, NormalisesSeparatorsAndKeepsParentSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"", "/"},
      {"/", "/"},
      {"//", "/"},
      {"assets//app.js", "/assets/app.js"},
      {"assets\\app.js", "/assets/app.js"},
      {"fonts\\\\body.woff2", "/fonts/body.woff2"},
      {"./assets/./app.js", "/assets/app.js"},
      {"assets/../index.html", "/assets/../index.html"},
      {"../../etc/passwd", "/../../etc/passwd"},
      {"a/.../b", "/a/.../b"},
      {"cases/12/", "/cases/12"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(asset_key(path), key) << path;
}

// An incomplete sequence such as E2 80 becomes one replacement character. ED cannot be followed by
// A0, so those three bytes are replaced one by one. Malformed escapes stay as written.
TEST(PercentDecoding, DecodesBytesAndRepairsWhatIsNotUtf8) {
  const std::pair<const char*, const char*> cases[] = {
      {"fonts%2Fbody.woff2", "fonts/body.woff2"},
      {"a%20b", "a b"},
      {"%41%62", "Ab"},
      {"%e2%80%94", "\u2014"},
      {"caf%C3%A9", "caf\u00e9"},
      {"%ff", "\ufffd"},
      {"%C3", "\ufffd"},
      {"%C3x", "\ufffdx"},
      {"%E2%80", "\ufffd"},
      {"%ED%A0%80", "\ufffd\ufffd\ufffd"},  // a surrogate is not UTF-8
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%4", "%4"},
  };
  for (const auto& [encoded, decoded] : cases) {
    EXPECT_EQ(percent_decode_path(encoded), decoded) << encoded;
  }
}

}  // namespace
}  // namespace velbrook
