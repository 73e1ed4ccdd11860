// The json format's text: one array of objects with kColumns' members, null
// for none, one object a line. Valid UTF-8 passes as it is; a byte that is
// no part of valid UTF-8 stands for the Latin-1 character of its value
// (0xE9 is "é"), so that the text is always valid UTF-8 and valid JSON.
// '"', '\\' and the control characters below 0x20 are escaped.
#ifndef SYMLIST_OUTPUT_JSON_H_
#define SYMLIST_OUTPUT_JSON_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/columns.h"
#include "output/output_reader.h"

// What json's array starts with, puts between two objects, and ends with.
inline constexpr std::string_view kJsonStart = "[\n";
inline constexpr std::string_view kJsonBetween = ",\n";
inline constexpr std::string_view kJsonEnd = "\n]\n";

// Appends the json object of `row`, without a line end.
void appendJsonObject(const SymbolRow& row, std::string& out);

// Appends `bytes` as a JSON string, quotes included.
void appendJsonString(std::string_view bytes, std::string& out);

// Appends what a JSON reader reads back from appendJsonString(bytes): the
// bytes with each that is no part of valid UTF-8 as its Latin-1 character.
void appendJsonReadBack(std::string_view bytes, std::string& out);

// Whether an old output that starts with `start` is json: it starts as
// symlist's does, kJsonStart and {"symbol":".
Signature jsonSignature(std::string_view start);

// Reads the symbol member of a json output as symlist writes it: each line
// that starts with {"symbol":" gives the JSON string that follows, its
// escapes undone (\uXXXX as UTF-8; a surrogate that is not one of a pair as
// U+FFFD); other lines are skipped. Takes pieces cut anywhere.
class JsonSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  // A string that the end cuts short is no symbol.
  void finish() override;

 private:
  enum class State : std::uint8_t {
    kPrefix,   // matching the start of a line against the prefix
    kSkip,     // in a line that gives no symbol
    kString,   // in the symbol's string
    kEscape,   // right after a backslash
    kUnicode,  // in the four hex digits of \u
  };

  void take(char c);
  void unicodeDone();
  // Appends U+FFFD for a high surrogate that no low one followed.
  void flushSurrogate();
  void appendCodePoint(std::uint32_t code);

  State state_ = State::kPrefix;
  std::size_t matched_ = 0;  // bytes of the prefix matched
  std::string symbol_;
  std::string escape_;               // the escape so far, backslash included
  std::uint32_t unit_ = 0;           // the value of the \u digits so far
  std::uint32_t highSurrogate_ = 0;  // a high surrogate waiting for its pair
};

#endif  // SYMLIST_OUTPUT_JSON_H_
