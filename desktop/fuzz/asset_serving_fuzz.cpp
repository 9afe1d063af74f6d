// Requests to the local origin, answered from the small fixture client: any
// address is answered, 200 with a body or the one 500 text, always with the
// origin and type headers; asset keys are in their final form.
#include <string>

#include "app/generated_context.hpp"
#include "assets/asset_key.hpp"
#include "assets/serving.hpp"
#include "fuzz_input.hpp"

namespace velbrook {
EmbeddedAssetSetDescriptor fixture_asset_set_descriptor();
}  // namespace velbrook

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrook;
  static const EmbeddedAssetSet assets(fixture_asset_set_descriptor());
  constexpr std::string_view kOrigin = "kestrin://localhost";
  const std::string_view input = fuzz::text_of(data, size);
  // Most requests name the local origin; the first byte may leave it out.
  const bool local = size == 0 || data[0] % 8 != 0;
  const std::string address =
      local ? std::string(kOrigin) + std::string(input) : std::string(input);

  const AssetResponse answer = serve_asset(assets, kOrigin, address);
  FUZZ_CHECK(answer.status == 200 || answer.status == 500);
  FUZZ_CHECK(answer.headers.size() == 2);
  FUZZ_CHECK(answer.headers[0].first == "Access-Control-Allow-Origin" &&
             answer.headers[0].second == kOrigin);
  FUZZ_CHECK(answer.headers[1].first == "Content-Type" &&
             answer.headers[1].second == answer.content_type);
  FUZZ_CHECK(!answer.content_type.empty());
  if (answer.status == 500) FUZZ_CHECK(answer.body.starts_with("Asset `"));

  const std::string key = asset_key(input);
  FUZZ_CHECK(key.starts_with('/'));
  FUZZ_CHECK(asset_key(key) == key);
  const std::string decoded = percent_decode_path(input);
  FUZZ_CHECK(to_valid_utf8(decoded) == decoded);
  return 0;
}
