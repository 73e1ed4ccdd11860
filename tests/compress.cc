/*
 * Compresses a whole text in one zlib pass and returns the bytes in the chosen wrapper, throwing
 * if zlib fails.
 */
#include "compress.h"

#include <zlib.h>

#include <stdexcept>

std::string compress(std::string_view text, Compression format) {
  // zlib takes the wrapper from this number: with MAX_WBITS 15, 31 is gzip, 15 zlib, -15 raw.
  const int windowBits = format == Compression::kGzip   ? 16 + MAX_WBITS
                         : format == Compression::kZlib ? MAX_WBITS
                                                        : -MAX_WBITS;
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Room for the worst case, so a single Z_FINISH call can reach Z_STREAM_END.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Checked only after deflateEnd, so the throw leaks no zlib state.
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}
