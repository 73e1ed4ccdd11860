// A reader of one of symlist's outputs: it appends the symbols of a text
// that arrives in pieces cut anywhere to one list, and tells whether the
// whole text is in its format. Each format has its own (output/formats.h);
// the changes read an old output with them, and the symbols files a csv or
// json output given as one.
#ifndef SYMLIST_READERS_OUTPUT_READER_H_
#define SYMLIST_READERS_OUTPUT_READER_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "market/columns.h"
#include "symbols/symbol_list.h"

class OutputReader {
 public:
  // Where each symbol read goes.
  using Take = std::function<void(std::string_view symbol)>;

  // A reader that appends to `symbols`, or, when that is null, only tells
  // whether the text is in its format.
  explicit OutputReader(SymbolList* symbols) {
    if (symbols != nullptr) {
      take_ = [symbols](std::string_view symbol) {
        symbols->push_back(symbol);
      };
    }
  }
  // A reader that hands each symbol to `take`.
  explicit OutputReader(Take take) : take_(std::move(take)) {}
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
  // Whether its rows hold the symbol alone, each on a line of its own:
  // such a text is also a list that --lines may have written, whose first
  // symbol is the header's.
  virtual bool symbolAlone() const { return false; }

  // Where each row goes, with every field the text gives it, where rows are
  // wanted (set before the first piece): a csv field as its text, none
  // where it is empty; a json member as its string, or true, false or a
  // number bare, none for null. A format without columns gives none.
  using TakeRow = std::function<void(const SymbolRow& row)>;
  void takeRows(TakeRow take) { takeRow_ = std::move(take); }

 protected:
  void emit(std::string_view symbol) {
    if (take_) take_(symbol);
  }

  bool rowsWanted() const { return static_cast<bool>(takeRow_); }
  // Gives column `id` of the row being read `text`, written bare or not.
  // The text is taken, not copied (a long field costs its size once), and
  // `text` is left empty.
  void rowField(Column id, std::string& text, bool bare) {
    const auto i = static_cast<std::size_t>(id);
    rowTexts_[i].swap(text);
    text.clear();
    rowKinds_[i] = bare ? kBare : kText;
  }
  // Hands the row on, and starts the next.
  void endOfRow() {
    SymbolRow row;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (rowKinds_[i] != kNone)
        row[i] = Field(rowTexts_[i], rowKinds_[i] == kBare);
    }
    if (takeRow_) takeRow_(row);
    rowKinds_.fill(kNone);
  }

 private:
  enum : std::uint8_t { kNone, kText, kBare };

  Take take_;
  TakeRow takeRow_;
  std::array<std::string, kColumns.size()> rowTexts_;
  std::array<std::uint8_t, kColumns.size()> rowKinds_{};
};

#endif  // SYMLIST_READERS_OUTPUT_READER_H_
