#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/embedded_asset_set.hpp"

namespace velbrook {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Replaces every ill-formed UTF-8 sequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Percent-decodes a path; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode_path(std::string_view encoded);

// Answers one request of the web view to the local origin from the asset set.
// `origin` is the local origin without a trailing "/", which is also the
// window page's origin named in the answer.
AssetResponse serve_asset(const EmbeddedAssetSet& assets, std::string_view origin,
                          std::string_view address);

}  // namespace velbrook
