/*
 * Streams the stored bytes through a Brotli decoder using two fixed 4096-byte buffers, appending
 * each piece of output to a growing string. The decoder's result decides whether to loop, return
 * the text or give up, and partial output is dropped on failure.
 */
#include "assets/brotli_get.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace velbrook {
namespace {

constexpr std::size_t kWorkingBuffer = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

std::optional<std::string> brotli_decompress(std::span<const unsigned char> stored) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string out;
  out.reserve(stored.size());
  unsigned char in_buf[kWorkingBuffer];
  unsigned char out_buf[kWorkingBuffer];
  std::size_t consumed = 0;
  std::size_t avail_in = 0;
  const unsigned char* next_in = in_buf;
  for (;;) {
    // Refill only once the decoder has used up the buffer; copying earlier would overwrite input
    // it has yet to read.
    if (avail_in == 0 && consumed < stored.size()) {
      avail_in = std::min(kWorkingBuffer, stored.size() - consumed);
      std::copy_n(stored.data() + consumed, avail_in, in_buf);
      consumed += avail_in;
      next_in = in_buf;
    }
    std::size_t avail_out = kWorkingBuffer;
    unsigned char* next_out = out_buf;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in,
                                                          &avail_out, &next_out, nullptr);
    // The decoder lowers avail_out by what it wrote, so the difference is the length produced.
    // This runs before the result is examined because the last call can also deliver output.
    out.append(reinterpret_cast<const char*>(out_buf), kWorkingBuffer - avail_out);
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // Wanting more when everything has been handed over means the stream is cut short. Empty
        // input ends here on the first pass.
        if (consumed == stored.size()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace velbrook
