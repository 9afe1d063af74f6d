#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/phf.hpp"

namespace velbrook {

enum class CspHashKind { Script, Style };

struct CspHash {
  CspHashKind kind;
  std::string_view text;  // "'sha256-<base64>'"
};

// What `run` assembles from the compiled-in tables: pure data, nothing read or
// decompressed.
struct EmbeddedAssetSetDescriptor {
  PhfMap assets;
  std::span<const CspHash> script_hashes;
  // HTML asset key → that page's own extra hashes. The map form is the same as
  // the asset map; the values list hashes as "kind:text" lines.
  PhfMap page_hashes;
};

// The compiled-in web client behind the shell's asset interface.
class EmbeddedAssetSet {
 public:
  explicit EmbeddedAssetSet(EmbeddedAssetSetDescriptor descriptor) : d_(descriptor) {}

  void prepare() const {}
  // The decompressed bytes under an asset key; nothing when absent or when the
  // stored stream does not decode.
  std::optional<std::string> get(std::string_view key) const;
  void iterate(const std::function<void(std::string_view path,
                                        std::span<const unsigned char> stored)>& visit) const;
  std::vector<CspHash> csp_hashes(std::string_view html_key) const;

 private:
  EmbeddedAssetSetDescriptor d_;
};

}  // namespace velbrook
