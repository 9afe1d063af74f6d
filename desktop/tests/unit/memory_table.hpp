/*
 * Builds an asset table in memory for tests, with files that may be stored compressed, plain or
 * deliberately damaged. The constructor computes the hash layout from all paths, then puts each
 * file's bytes and entry in the slot the layout gives it; descriptor() presents the result as the
 * asset set the code under test takes.
 */
#pragma once

#include <brotli/encode.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/embedded_asset_set.hpp"
#include "assets/phf_builder.hpp"

namespace velbrook::testing {

struct StoredFile {
  std::string path;
  std::string content;
  enum { Compressed, Garbage, Truncated, Plain } form = Compressed;
};

inline std::string compress(const std::string& content) {
  // The buffer has room for the worst case. size goes in as that room and comes out as the length
  // written, which the resize then cuts to.
  std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                        reinterpret_cast<const uint8_t*>(content.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// An asset table laid out in memory the way the generator lays out the
// compiled-in one, for cases a folder of files cannot show (damaged streams).
class MemoryTable {
 public:
  explicit MemoryTable(std::vector<StoredFile> files) {
    std::vector<std::string> keys;
    for (const StoredFile& f : files) keys.push_back(f.path);
    PhfLayout layout = build_phf_layout(keys, 1);
    key_ = layout.hash_key;
    displacements_ = layout.displacements;
    // Both vectors get their full size up front because slots are filled out of order.
    stored_.resize(files.size());
    entries_.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::string bytes =
          files[i].form == StoredFile::Plain ? files[i].content : compress(files[i].content);
      if (files[i].form == StoredFile::Garbage) bytes = "not a brotli stream at all";
      // Half of a real stream begins correctly and then stops, so a decoder fails only partway,
      // unlike with Garbage.
      if (files[i].form == StoredFile::Truncated) bytes.resize(bytes.size() / 2);
      const std::uint32_t slot = layout.slot_of[i];
      // Each path has its own allocation, so its address stays the same while paths_ grows.
      paths_.push_back(std::make_unique<std::string>(files[i].path));
      stored_[slot].assign(bytes.begin(), bytes.end());
      entries_[slot] = PhfEntry{*paths_.back(), stored_[slot]};
    }
  }

  EmbeddedAssetSetDescriptor descriptor() const {
    EmbeddedAssetSetDescriptor d;
    d.assets = PhfMap{key_, displacements_, entries_};
    return d;
  }

 private:
  std::uint64_t key_ = 0;
  std::vector<Displacement> displacements_;
  std::vector<std::unique_ptr<std::string>> paths_;
  std::vector<std::vector<unsigned char>> stored_;
  std::vector<PhfEntry> entries_;
};

}  // namespace velbrook::testing
