// Compressed bodies for the download tests, made with zlib.
#ifndef SYMLIST_TESTS_COMPRESS_H_
#define SYMLIST_TESTS_COMPRESS_H_

#include <string>
#include <string_view>

enum class Compression {
  kGzip,        // a gzip member (RFC 1952)
  kZlib,        // deflate in the zlib wrapper (RFC 1950), as HTTP's deflate
  kRawDeflate,  // deflate without a wrapper, as some servers send it
};

std::string compress(std::string_view text, Compression format);

#endif  // SYMLIST_TESTS_COMPRESS_H_
