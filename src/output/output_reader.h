// Reading an old output: what its start says of its format, and a reader
// that appends the symbols of a text that arrives in pieces cut anywhere to
// one list. Each format has its own (formats.h).
#ifndef SYMLIST_OUTPUT_OUTPUT_READER_H_
#define SYMLIST_OUTPUT_OUTPUT_READER_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "symbols/symbol_list.h"

// Whether an old output is in a format, by its start.
enum class Signature : std::uint8_t {
  kNo,
  kYes,
  kTooShort,  // the start is a part of the format's start: more may tell
};

// The signature of an output that starts with `start` for a format whose
// outputs start with one of `starts`.
inline Signature signatureOf(std::string_view start,
                             std::initializer_list<std::string> starts) {
  Signature found = Signature::kNo;
  for (const std::string& sign : starts) {
    if (start.starts_with(sign)) return Signature::kYes;
    if (std::string_view(sign).starts_with(start)) found = Signature::kTooShort;
  }
  return found;
}

class OutputReader {
 public:
  explicit OutputReader(SymbolList& symbols) : symbols_(symbols) {}
  virtual ~OutputReader() = default;

  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  // Takes the next piece of the text.
  virtual void feed(std::string_view piece) = 0;
  // Ends the text.
  virtual void finish() = 0;

 protected:
  SymbolList& symbols_;
};

#endif  // SYMLIST_OUTPUT_OUTPUT_READER_H_
