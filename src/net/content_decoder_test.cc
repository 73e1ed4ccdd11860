#include "net/content_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compress.h"

namespace {

// Decodes `body` fed in pieces of `step` bytes; the text, or "error: " and
// the reason.
std::string decode(std::string_view encoding, const std::string& body,
                   std::size_t step = 1 << 20) {
  std::string text;
  try {
    ContentDecoder decoder(encoding,
                           [&text](std::string_view p) { text.append(p); });
    for (std::size_t at = 0; at < body.size(); at += step) {
      decoder.feed(std::string_view(body).substr(at, step));
    }
    decoder.finish();
  } catch (const ContentDecodingError& e) {
    return "error: " + e.reason();
  }
  return text;
}

// About 1 MB, four output buffers' worth; made when first asked for, not
// by every test that the binary runs.
const std::string& text() {
  static const std::string made = [] {
    std::string text;
    for (int i = 0; i < 50'000; ++i) {
      text += "\"Co " + std::to_string(i) + "\",\"S" + std::to_string(i % 977) +
              "\"\r\n";
    }
    return text;
  }();
  return made;
}

TEST(ContentDecoderTest, DecodesWholeBodiesInAnyPieces) {
  const std::string gzip = compress(text(), Compression::kGzip);
  static const struct {
    const char* encoding;
    Compression format;
  } kCases[] = {
      {"gzip", Compression::kGzip},
      {"X-Gzip", Compression::kGzip},
      {" deflate ", Compression::kZlib},
      // Some servers send deflate without its zlib wrapper.
      {"deflate", Compression::kRawDeflate},
  };
  for (const auto& c : kCases) {
    const std::string body = compress(text(), c.format);
    for (std::size_t step : {std::size_t{1} << 20, std::size_t{7}}) {
      EXPECT_TRUE(decode(c.encoding, body, step) == text())
          << c.encoding << " in pieces of " << step;
    }
  }
  // A gzip body of two members is both texts, one after the other.
  EXPECT_EQ(decode("gzip", compress("AB", Compression::kGzip) +
                               compress("CD", Compression::kGzip)),
            "ABCD");
  EXPECT_EQ(decode("", "plain text"), "plain text");
  EXPECT_EQ(decode("identity", "plain text"), "plain text");
}

// Deflate comes with or without its zlib wrapper, told apart by the first
// two bytes: a first piece of one byte must wait for the second.
TEST(ContentDecoderTest, DeflateIsToldFromItsFirstTwoBytesWhateverThePieces) {
  const std::string text = "\"A\",\"B\"\r\n\"Name\",\"AAPL\"\r\n";
  for (Compression format : {Compression::kZlib, Compression::kRawDeflate}) {
    const std::string body = compress(text, format);
    EXPECT_EQ(decode("deflate", body, 1), text);
    std::string decoded;
    ContentDecoder decoder(
        "deflate", [&decoded](std::string_view p) { decoded.append(p); });
    // The first byte alone, in a buffer of its own: nothing after it may
    // be read.
    const std::string first = body.substr(0, 1);
    decoder.feed(first);
    decoder.feed(std::string_view(body).substr(1));
    decoder.finish();
    EXPECT_EQ(decoded, text);
  }
  // A raw stream whose first two bytes, 0x01 0x17, are a multiple of 31 as
  // a zlib header's are, but whose low four bits name no method 8: a stored
  // block of 23 bytes.
  const std::string stored =
      std::string("\x01\x17\x00\xe8\xff", 5) + "twenty-three bytes here";
  ASSERT_EQ((0x01 * 256 + 0x17) % 31, 0);
  EXPECT_EQ(decode("deflate", stored), "twenty-three bytes here");
  EXPECT_EQ(decode("deflate", stored, 1), "twenty-three bytes here");
  // One byte is never a whole stream.
  EXPECT_EQ(decode("deflate", "\x01"),
            "error: deflate body cut short: its stream did not end");
}

// A compressed stream cut anywhere, even where what came so far decodes to
// whole lines, is an error, never a short text.
TEST(ContentDecoderTest, AStreamCutAnywhereIsAnError) {
  const std::string text =
      "\"A\",\"B\"\r\n\"Name\",\"AAPL\"\r\n\"N\",\"MSFT\"\r\n";
  static const struct {
    const char* encoding;
    Compression format;
    const char* want;
  } kCases[] = {
      {"gzip", Compression::kGzip,
       "error: gzip body cut short: its stream did not end"},
      {"deflate", Compression::kZlib,
       "error: deflate body cut short: its stream did not end"},
      {"deflate", Compression::kRawDeflate,
       "error: deflate body cut short: its stream did not end"},
  };
  for (const auto& c : kCases) {
    const std::string body = compress(text, c.format);
    ASSERT_EQ(decode(c.encoding, body), text);
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
      EXPECT_EQ(decode(c.encoding, body.substr(0, cut)), c.want)
          << c.encoding << " cut at " << cut << " of " << body.size();
    }
  }
}

TEST(ContentDecoderTest, CorruptBodiesAndUnknownEncodingsAreErrors) {
  std::string badCrc = compress("AAPL MSFT", Compression::kGzip);
  badCrc[badCrc.size() - 8] ^= 1;  // the trailer's CRC-32
  std::string badLength = compress("AAPL MSFT", Compression::kGzip);
  badLength[badLength.size() - 4] ^= 1;  // the trailer's length
  static const struct {
    const char* name;
    const char* encoding;
    std::string body;
    const char* want;
  } kCases[] = {
      {"not gzip at all", "gzip", "plain text, not gzip",
       "error: gzip body is corrupt: incorrect header check"},
      {"a wrong CRC", "gzip", badCrc,
       "error: gzip body is corrupt: incorrect data check"},
      {"a wrong length", "gzip", badLength,
       "error: gzip body is corrupt: incorrect length check"},
      {"bytes after a deflate stream", "deflate",
       compress("A", Compression::kZlib) + "X",
       "error: deflate body is corrupt: data after the end of the stream"},
      {"brotli", "br", "x", "error: unsupported content encoding \"br\""},
      {"two encodings", "gzip, gzip", "x",
       "error: unsupported content encoding \"gzip, gzip\""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(decode(c.encoding, c.body), c.want) << c.name;
  }
}

}  // namespace
