// A reader of an old output: it appends the symbols of a text that arrives
// in pieces cut anywhere to one list, and tells whether the whole text is
// in its format. Each format has its own (formats.h).
#ifndef SYMLIST_OUTPUT_OUTPUT_READER_H_
#define SYMLIST_OUTPUT_OUTPUT_READER_H_

#include <string_view>

#include "symbols/symbol_list.h"

class OutputReader {
 public:
  // A reader that appends to `symbols`, or, when that is null, only tells
  // whether the text is in its format.
  explicit OutputReader(SymbolList* symbols) : symbols_(symbols) {}
  virtual ~OutputReader() = default;

  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  // Takes the next piece of the text.
  virtual void feed(std::string_view piece) = 0;
  // Ends the text.
  virtual void finish() = 0;

  // Whether the whole text, once finished, is in the reader's format as
  // symlist writes it.
  virtual bool valid() const { return true; }
  // Whether the text so far rules the format out, whatever follows.
  virtual bool refused() const { return false; }

 protected:
  void emit(std::string_view symbol) {
    if (symbols_ != nullptr) symbols_->push_back(symbol);
  }

 private:
  SymbolList* symbols_;
};

#endif  // SYMLIST_OUTPUT_OUTPUT_READER_H_
