// Text made valid UTF-8 for the formats that promise it: valid UTF-8
// passes as it is, and a byte that is no part of valid UTF-8 stands for the
// Latin-1 character of its value (0xE9 becomes "é").
#ifndef SYMLIST_OUTPUT_UTF8_H_
#define SYMLIST_OUTPUT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "output/row_sink.h"

// The length of the valid UTF-8 sequence that starts `bytes`, or 0 when
// its first byte starts none: no overlong form, no surrogate, nothing past
// U+10FFFF.
inline std::size_t utf8Length(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Writes `bytes` to `out` as UTF-8, each byte that is no part of valid
// UTF-8 as its Latin-1 character, and calls escape(c, out) for each ASCII
// byte for which plain(c) is false instead of writing it. A run of plain
// ASCII bytes goes at once.
template <typename Plain, typename Escape>
void writeUtf8(std::string_view bytes, RowSink& out, Plain plain,
               Escape escape) {
  while (!bytes.empty()) {
    std::size_t run = 0;
    while (run < bytes.size() &&
           static_cast<unsigned char>(bytes[run]) < 0x80 && plain(bytes[run])) {
      ++run;
    }
    if (run > 0) {
      out.put(bytes.substr(0, run));
      bytes.remove_prefix(run);
      continue;
    }
    const std::size_t length = utf8Length(bytes);
    if (length == 1) {
      escape(bytes[0], out);
    } else if (length > 1) {
      out.put(bytes.substr(0, length));
    } else {
      const auto byte = static_cast<unsigned char>(bytes[0]);
      out.put(static_cast<char>(0xC0 | byte >> 6));
      out.put(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
}

// Appends what a reader of UTF-8 text reads back from `bytes` written by
// writeUtf8 without escapes: the bytes, each that is no part of valid
// UTF-8 as its Latin-1 character.
inline void appendUtf8ReadBack(std::string_view bytes, std::string& out) {
  StringRowSink sink(out);
  writeUtf8(
      bytes, sink, [](char) { return true; },
      [](char c, RowSink& to) { to.put(c); });
}

#endif  // SYMLIST_OUTPUT_UTF8_H_
