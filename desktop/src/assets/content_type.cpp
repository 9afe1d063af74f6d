/*
 * Chooses a content type for an asset from its leading bytes and, failing that, from its path.
 * Sniffing tries the binary signatures, then WebP, then HTML tags, and the first match wins. The
 * extension lookup has a default, so the combined function always returns a type. The returned
 * views point at string literals and stay valid for the whole run.
 */
#include "assets/content_type.hpp"

#include <array>
#include <cctype>
#include <string>

namespace velbrook {
namespace {

struct Signature {
  std::string_view prefix;
  std::string_view type;
};

// Binary signatures matched at offset 0.
constexpr std::array<Signature, 15> kSignatures{{
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"\xff\xd8\xff", "image/jpeg"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"BM", "image/bmp"},
    {std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
    {"wOFF", "application/font-woff"},
    {"wOF2", "application/font-woff"},
    {std::string_view("\x00\x01\x00\x00", 4), "application/font-sfnt"},
    {"OTTO", "application/font-sfnt"},
    {"%PDF-", "application/pdf"},
    {"PK\x03\x04", "application/zip"},
    {"\x1f\x8b\x08", "application/gzip"},
    {"Rar!\x1a\x07", "application/x-rar-compressed"},
    {"%!PS-Adobe-", "application/postscript"},
}};

// Tags that mark a document as HTML after leading white space, matched without
// regard to case and followed by a space or ">".
constexpr std::array<std::string_view, 17> kHtmlTags{"<!doctype html",
                                                     "<html",
                                                     "<head",
                                                     "<script",
                                                     "<iframe",
                                                     "<h1",
                                                     "<div",
                                                     "<font",
                                                     "<table",
                                                     "<a",
                                                     "<style",
                                                     "<title",
                                                     "<b",
                                                     "<body",
                                                     "<br",
                                                     "<p",
                                                     "<!--"};

// Only the text is lowered, so the prefix must already be in lower case. The cast is needed
// because tolower is undefined for negative char values.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool looks_like_html(std::string_view body) {
  std::size_t i = 0;
  while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' ||
                             body[i] == '\r' || body[i] == '\f')) {
    ++i;
  }
  std::string_view rest = body.substr(i);
  // A failed tag does not end the search: "<br>" starts with "<b" but has "r" next, so the loop
  // goes on until "<br" matches.
  for (std::string_view tag : kHtmlTags) {
    if (!starts_with_nocase(rest, tag)) continue;
    // A comment opener needs no space or ">" after it, unlike the element names.
    if (tag == "<!--") return true;
    // The size test comes first because it guards the index. A body that stops right after the tag
    // name, such as "<html", is therefore not taken as HTML.
    if (rest.size() > tag.size() && (rest[tag.size()] == ' ' || rest[tag.size()] == '>')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::string_view body) {
  for (const Signature& s : kSignatures) {
    if (body.starts_with(s.prefix)) return s.type;
  }
  // WebP cannot sit in the prefix table because its two markers are apart: "RIFF" at bytes 0 to 3
  // and "WEBP" at bytes 8 to 11, with a length between them that differs from file to file.
  if (body.size() >= 12 && body.starts_with("RIFF") && body.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  if (looks_like_html(body)) return "text/html";
  return std::nullopt;
}

// Everything after the last dot is compared exactly and with regard to case, so "app.js" gives
// "text/javascript" but "APP.JS" gets the default. The search covers the whole path: "/v1.2/page"
// yields "2/page", which matches no row.
std::string_view content_type_for_extension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  // Without a dot the whole path is looked up, so a bare "css" still finds its row.
  std::string ext(dot == std::string_view::npos ? path : path.substr(dot + 1));
  struct Row {
    std::string_view ext;
    std::string_view type;
  };
  // The PDF library's run-time files (its decoders, character maps, Type 1 fonts and colour
  // profile) are typed too, rather than passed off as documents.
  static constexpr std::array<Row, 20> kTable{{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      {"wasm", "application/wasm"},
      {"bcmap", "application/octet-stream"},
      {"pfb", "application/x-font-type1"},
      {"icc", "application/vnd.iccprofile"},
  }};
  for (const Row& row : kTable) {
    if (row.ext == ext) return row.type;
  }
  // Unknown extensions, and page routes that have none, are served as HTML.
  return "text/html";
}

std::string_view content_type_for(std::string_view requested_path, std::string_view body) {
  // An SVG file may open with an XML comment, whose "<!--" would be sniffed as HTML, so these
  // paths go directly to the table.
  if (!requested_path.ends_with(".svg")) {
    std::optional<std::string_view> sniffed = sniff_content_type(body);
    if (sniffed && *sniffed != "text/plain") return *sniffed;
  }
  return content_type_for_extension(requested_path);
}

}  // namespace velbrook
