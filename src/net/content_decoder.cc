#include "net/content_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "support/text.h"

namespace {

constexpr std::size_t kOutputSize = 256 * 1024;

// The compressed codings, by their names.
struct Compressed {
  std::string_view name;
  bool gzip;  // else deflate
};
constexpr Compressed kCompressed[] = {
    {"gzip", true}, {"x-gzip", true}, {"deflate", false}};

const Compressed* compressed(std::string_view normalized) {
  for (const Compressed& coding : kCompressed) {
    if (coding.name == normalized) return &coding;
  }
  return nullptr;
}

}  // namespace

std::string normalizedCoding(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const std::size_t last = value.find_last_not_of(" \t\r\n");
  return toLower(value.substr(first, last - first + 1));
}

bool decodableCoding(std::string_view normalized) {
  return normalized.empty() || normalized == "identity" ||
         compressed(normalized) != nullptr;
}

struct ContentDecoder::Stream {
  enum class Kind { kGzip, kDeflate };

  Kind kind;
  const char* name;
  z_stream z{};
  bool started = false;   // inflateInit2 was called
  bool inMember = false;  // a gzip member or the deflate stream is open
  bool ended = false;     // the deflate stream ended
  std::string head;       // deflate: the first byte, until a second comes
  std::vector<unsigned char> out = std::vector<unsigned char>(kOutputSize);

  ~Stream() {
    if (started) inflateEnd(&z);
  }

  [[noreturn]] void corrupt(const char* why) const {
    throw ContentDecodingError(std::string(name) + " body is corrupt: " + why);
  }

  // Opens the next gzip member, or the deflate stream; its format is read
  // from its first two bytes, since some servers send deflate without the
  // zlib wrapper that the standard asks for. REQUIRES: for deflate, two
  // bytes at `first`.
  void open(const unsigned char* first) {
    int windowBits = 16 + MAX_WBITS;
    if (kind == Kind::kDeflate) {
      // A zlib header names the method 8 (deflate) in its low four bits and
      // makes its first two bytes a multiple of 31.
      const bool zlibHeader =
          (first[0] & 0x0f) == 8 && (first[0] * 256 + first[1]) % 31 == 0;
      windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
    }
    const int result =
        started ? inflateReset2(&z, windowBits) : inflateInit2(&z, windowBits);
    if (result != Z_OK) corrupt("cannot start zlib");
    started = true;
    inMember = true;
  }
};

ContentDecoder::ContentDecoder(std::string_view encoding, Sink sink)
    : sink_(std::move(sink)) {
  const std::string value = normalizedCoding(encoding);
  if (!decodableCoding(value)) {
    throw ContentDecodingError("unsupported content encoding \"" + value +
                               "\"");
  }
  const Compressed* coding = compressed(value);
  if (coding == nullptr) return;  // identity
  stream_ = std::make_unique<Stream>();
  stream_->kind = coding->gzip ? Stream::Kind::kGzip : Stream::Kind::kDeflate;
  stream_->name = coding->gzip ? "gzip" : "deflate";
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::feed(std::string_view piece) {
  if (!stream_) {
    if (!piece.empty()) sink_(piece);
    return;
  }
  Stream& s = *stream_;
  // The format of a deflate body is told from its first two bytes, however
  // the body is cut into pieces.
  std::string joined;
  if (s.kind == Stream::Kind::kDeflate && !s.started) {
    if (s.head.size() + piece.size() < 2) {
      s.head.append(piece);
      return;
    }
    if (!s.head.empty()) {
      joined = std::move(s.head);
      s.head.clear();
      joined.append(piece);
      piece = joined;
    }
  }
  const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t left = piece.size();
  // Goes on while there is input, or while a full output buffer says that
  // zlib may hold more output.
  bool full = false;
  while (left > 0 || full) {
    if (!s.inMember) {
      if (left == 0) break;
      if (s.ended) s.corrupt("data after the end of the stream");
      s.open(in);
    }
    s.z.next_in = const_cast<unsigned char*>(in);
    s.z.avail_in = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    s.z.next_out = s.out.data();
    s.z.avail_out = static_cast<uInt>(s.out.size());
    const int result = inflate(&s.z, Z_NO_FLUSH);
    const std::size_t used = left - s.z.avail_in;
    in += used;
    left -= used;
    const std::size_t produced = s.out.size() - s.z.avail_out;
    full = s.z.avail_out == 0;
    if (produced > 0) {
      sink_(std::string_view(reinterpret_cast<const char*>(s.out.data()),
                             produced));
    }
    if (result == Z_STREAM_END) {
      s.inMember = false;
      full = false;
      if (s.kind == Stream::Kind::kDeflate) s.ended = true;
    } else if (result == Z_BUF_ERROR && used == 0 && produced == 0) {
      break;  // needs more input
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      s.corrupt(s.z.msg != nullptr ? s.z.msg : "bad data");
    }
  }
}

void ContentDecoder::finish() {
  if (!stream_) return;
  const Stream& s = *stream_;
  if (s.inMember || (!s.ended && s.kind == Stream::Kind::kDeflate) ||
      !s.started) {
    throw ContentDecodingError(std::string(s.name) +
                               " body cut short: its stream did not end");
  }
}
