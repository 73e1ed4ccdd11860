// ContentDecoder undoes an HTTP body's Content-Encoding as the body arrives:
// gzip (also x-gzip) and deflate with zlib, identity as it is.
//
// A compressed body counts only when its stream ends: a gzip member ends
// with its trailer, whose CRC-32 and length zlib checks, and a deflate
// stream with its end marker. A body cut anywhere before that, or with
// bytes after the end of a deflate stream, is an error, never a short text.
// A gzip body may hold several members, one after another.
#ifndef SYMLIST_NET_CONTENT_DECODER_H_
#define SYMLIST_NET_CONTENT_DECODER_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "support/error.h"

// A body that cannot be decoded: an unknown encoding, corrupt data, or a
// stream that did not end.
class ContentDecodingError : public Failure {
 public:
  using Failure::Failure;
};

// The coding that `value` names: without blanks around it, in lower case.
std::string normalizedCoding(std::string_view value);

// True iff ContentDecoder decodes the coding `normalized` names: gzip,
// x-gzip, deflate, identity, or none at all.
bool decodableCoding(std::string_view normalized);

class ContentDecoder {
 public:
  using Sink = std::function<void(std::string_view piece)>;

  // A decoder for the Content-Encoding header value `encoding` (empty when
  // there was none) that hands the decoded body to `sink`. Throws
  // ContentDecodingError for an encoding it cannot decode.
  ContentDecoder(std::string_view encoding, Sink sink);
  ~ContentDecoder();

  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Takes the next piece of the body as it came. Throws ContentDecodingError.
  void feed(std::string_view piece);

  // Ends the body. Throws ContentDecodingError when a compressed stream did
  // not end.
  void finish();

 private:
  struct Stream;
  Sink sink_;
  std::unique_ptr<Stream> stream_;  // none for identity
};

#endif  // SYMLIST_NET_CONTENT_DECODER_H_
