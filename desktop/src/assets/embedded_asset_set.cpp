/*
 * Serves assets out of the descriptor's tables: a lookup finds the stored stream and decompresses
 * it anew on each call, while iteration hands out the stored bytes as they are. Hashes for a page
 * are the shared ones followed by those listed for that page.
 */
#include "assets/embedded_asset_set.hpp"

#include "assets/brotli_get.hpp"

namespace velbrook {

std::optional<std::string> EmbeddedAssetSet::get(std::string_view key) const {
  const PhfEntry* entry = d_.assets.find(key);
  if (entry == nullptr) return std::nullopt;
  return brotli_decompress(entry->bytes);
}

void EmbeddedAssetSet::iterate(
    const std::function<void(std::string_view, std::span<const unsigned char>)>& visit) const {
  for (const PhfEntry& e : d_.assets.entries) visit(e.key, e.bytes);
}

std::vector<CspHash> EmbeddedAssetSet::csp_hashes(std::string_view html_key) const {
  std::vector<CspHash> out(d_.script_hashes.begin(), d_.script_hashes.end());
  const PhfEntry* page = d_.page_hashes.find(html_key);
  if (page == nullptr) return out;
  // The hash texts pushed below are views into these bytes, not copies, so the table must outlive
  // the result.
  std::string_view rest(reinterpret_cast<const char*>(page->bytes.data()), page->bytes.size());
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // "script:" is seven characters and "style:" six, which leaves just the hash; lines of another
    // kind are ignored.
    if (line.starts_with("script:")) out.push_back({CspHashKind::Script, line.substr(7)});
    if (line.starts_with("style:")) out.push_back({CspHashKind::Style, line.substr(6)});
  }
  return out;
}

}  // namespace velbrook
