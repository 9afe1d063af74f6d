/*
 * Tests how an asset gets its content type from its path and its first bytes. The first test
 * covers the whole decision, where a recognised signature comes before the extension, and the
 * second covers the signature check alone, which gives no type when nothing matches.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velbrook {
namespace {

// One asset and its expected type. The body is a std::string because some bodies contain NUL
// bytes.
struct TypeCase {
  const char* path;
  std::string body;
  const char* type;
};

TEST(ContentType, SniffedSignaturesWinExceptForSvgThenTheExtensionDecides) {
  const std::string png = "\x89PNG\r\n\x1a\n....";
  // The PNG bytes give "image/png" even under "icon.dat", and an HTML page served as "missing.js"
  // stays HTML. Leading white space and letter case do not hide the tag in "  \n<HTML". Without a
  // signature the extension decides, and it is case-sensitive: "archive.tar.JS" falls to
  // "text/html", as do unknown extensions and paths with none. Bodies that start with a NUL are
  // given a length, or the string would end there.
  const TypeCase cases[] = {
      {"icon.png", png, "image/png"},
      {"icon.dat", png, "image/png"},
      {"fonts/a.woff2", "wOF2\x00\x01", "application/font-woff"},
      {"fonts/a.woff", "wOFF\x00\x01", "application/font-woff"},
      {"doc.bin", "%PDF-1.7", "application/pdf"},
      {"index.html", "<!doctype html><html>", "text/html"},
      {"page", "  \n<HTML lang=en>", "text/html"},
      {"missing.js", "<!DOCTYPE html>\n<html>", "text/html"},
      // An SVG is never sniffed, even when it opens like an HTML document.
      {"favicon.svg", "<!-- mark --><svg/>", "image/svg+xml"},
      {"app.js", "export const a = 1;", "text/javascript"},
      {"app.mjs", "import x from './y';", "text/javascript"},
      {"style.css", "body{}", "text/css"},
      {"theme.less", "a{}", "text/css"},
      {"theme.sass", "a{}", "text/css"},
      {"theme.styl", "a{}", "text/css"},
      {"table.csv", "a,b", "text/csv"},
      {"favicon.ico", "..", "image/vnd.microsoft.icon"},
      {"data.json", "{}", "application/json"},
      {"data.jsonld", "{}", "application/ld+json"},
      {"clip.mp4", "....", "video/mp4"},
      {"blob.bin", "....", "application/octet-stream"},
      {"letter.rtf", "{\\rtf1", "application/rtf"},
      {"notes.txt", "plain", "text/plain"},
      {"pdfjs-5.4.624/wasm/openjpeg.wasm", std::string("\0asm\x01\0\0\0", 8), "application/wasm"},
      {"pdfjs-5.4.624/cmaps/UniJIS-UCS2-H.bcmap", "\xe0\x01\x02", "application/octet-stream"},
      {"pdfjs-5.4.624/standard_fonts/FoxitSerif.pfb", "\x80\x01\x10\x06",
       "application/x-font-type1"},
      {"pdfjs-5.4.624/iccs/CGATS001Compat-v2-micro.icc", std::string("\0\0\x21\x10", 4),
       "application/vnd.iccprofile"},
      {"pdfjs-5.4.624/wasm/LICENSE_OPENJPEG.txt", "/*\n * The copyright", "text/plain"},
      // A font the library reads is sniffed by its signature.
      {"pdfjs-5.4.624/standard_fonts/LiberationSans-Regular.ttf", std::string("\0\x01\0\0", 4),
       "application/font-sfnt"},
      {"manifest.webmanifest", "{\"name\":\"x\"}", "text/html"},
      {"cases/12", "plain words", "text/html"},
      {"archive.tar.JS", "x", "text/html"},
  };
  for (const TypeCase& c : cases) EXPECT_EQ(content_type_for(c.path, c.body), c.type) << c.path;
}

TEST(ContentSniffing, RecognisesOnlyLeadingSignatures) {
  // A signature counts at the start of the body, so "x<html>" has none. For WebP the four bytes
  // after "RIFF" are a length, and the name that tells the format follows them.
  const std::pair<std::string, std::optional<std::string_view>> cases[] = {
      {"GIF89a...", "image/gif"},
      {"\xff\xd8\xff\xe0", "image/jpeg"},
      {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "image/webp"},
      {"PK\x03\x04", "application/zip"},
      {"<!-- comment -->", "text/html"},
      {"<html", std::nullopt},  // a tag must be followed by a space or ">"
      {"<htmlx>", std::nullopt},
      {"x<html>", std::nullopt},
      {"console.log('<html>')", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [body, type] : cases) EXPECT_EQ(sniff_content_type(body), type) << body;
}

}  // namespace
}  // namespace velbrook
