/*
 * Turns a web view address into a response from the embedded assets. The address loses its query
 * and origin, is percent-decoded and repaired to valid UTF-8, then looked up under fallback names
 * until one is found. The same repair runs over HTML bodies before they go out.
 */
#include "assets/serving.hpp"

#include <array>
#include <optional>

#include "assets/asset_key.hpp"
#include "assets/content_type.hpp"
#include "core/hex_digit.hpp"

namespace velbrook {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at `i` and whether it is complete and
// well-formed; an ill-formed one is cut at its maximal valid prefix.
std::pair<std::size_t, bool> utf8_step(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {1, true};
  std::size_t len;
  // These bound the second byte only; the lead bytes E0, ED, F0 and F4 narrow them to shut out
  // overlong forms, surrogates and values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return {k, false};
    unsigned char b = byte(i + k);
    // For E2 82 41 the third byte fails at k = 2, so the caller puts one U+FFFD for two bytes and
    // still reads 41 as "A".
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {k, false};
  }
  return {len, true};
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    auto [len, valid] = utf8_step(bytes, i);
    if (valid) {
      out.append(bytes.substr(i, len));
    } else {
      out += kReplacement;
    }
    i += len;
  }
  return out;
}

std::string percent_decode_path(std::string_view encoded) {
  std::string raw;
  raw.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands, so "100%" stays "100%".
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      int hi = hex_digit_value(encoded[i + 1]);
      int lo = hex_digit_value(encoded[i + 2]);
      if (hi >= 0 && lo >= 0) {
        raw += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    raw += encoded[i];
  }
  // Repair waits until the escapes are decoded, since one character may span several: "%C3%A9" is
  // a single two-byte sequence.
  return to_valid_utf8(raw);
}

AssetResponse serve_asset(const EmbeddedAssetSet& assets, std::string_view origin,
                          std::string_view address) {
  // Cut before decoding, so that an escaped "%3F" stays part of the path.
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  path = path.starts_with(origin) ? path.substr(origin.size()) : std::string_view{};
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string requested = percent_decode_path(path);
  if (requested.empty()) {
    requested = "index.html";
  } else if (requested.front() == '/') {
    requested.erase(0, 1);
  }

  // For "docs" this tries docs, docs.html, docs/index.html and index.html in turn, so an unknown
  // path gets the start page and the 500 below needs index.html to be absent too.
  const std::array<std::string, 4> candidates{requested, requested + ".html",
                                              requested + "/index.html", "index.html"};
  std::optional<std::string> body;
  std::string found_key;
  for (const std::string& candidate : candidates) {
    found_key = asset_key(candidate);
    body = assets.get(found_key);
    if (body) break;
  }

  AssetResponse response;
  if (!body) {
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "Asset `" + requested + "` not found";
  } else {
    // With no content security policy configured, documents go out as stored
    // apart from the text repair.
    response.body = found_key.ends_with(".html") ? to_valid_utf8(*body) : std::move(*body);
    response.content_type = std::string(content_type_for(requested, response.body));
  }
  response.headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                      {"Content-Type", response.content_type}};
  return response;
}

}  // namespace velbrook
