// The layouts of the output file, one class each, as the formats' rows
// (formats.h) name them. A layout is made for one whole file: begin(),
// row() for each symbol to write, end(); and readBack(), which gives what
// a reader of the file takes a symbol for. A layout whose row() takes the
// symbol's SymbolRow shows each symbol's details; one whose row() takes
// the symbol alone keeps none (ShowsDetails).
#ifndef SYMLIST_OUTPUT_LAYOUTS_H_
#define SYMLIST_OUTPUT_LAYOUTS_H_

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "market/columns.h"
#include "output/csv.h"
#include "output/json.h"
#include "output/plain_list.h"
#include "output/symbols_file_writer.h"
#include "output/utf8.h"

// spaces and lines: each symbol, then `end`.
class PlainLayout {
 public:
  explicit PlainLayout(char end) : end_(end) {}

  void begin(SymbolsFileWriter&) {}
  void row(SymbolsFileWriter& out, std::string_view symbol) {
    out.writeSymbol(symbol, end_);
  }
  void end(SymbolsFileWriter&) {}

  template <typename Visit>
  void readBack(std::string_view symbol, Visit visit) {
    visitReadBack(symbol, end_, visit);
  }

 private:
  char end_;
};

// What csv and json share: the columns, and how a symbol reads back. Made
// for the changes (--diff), a layout's rows start with a column "change".
class DetailsLayout {
 public:
  explicit DetailsLayout(std::span<const Column> columns,
                         bool changes = false)
      : columns_(columns), changes_(changes) {}

  // Quoting and escapes keep every byte; a byte that is no part of valid
  // UTF-8 reads back as its Latin-1 character.
  template <typename Visit>
  void readBack(std::string_view symbol, Visit visit) {
    text_.clear();
    appendUtf8ReadBack(symbol, text_);
    visit(text_);
  }

 protected:
  std::span<const Column> columns_;
  bool changes_;

 private:
  std::string text_;
};

class CsvLayout : public DetailsLayout {
 public:
  using DetailsLayout::DetailsLayout;

  void begin(SymbolsFileWriter& out) {
    FileRowSink sink(out);
    writeCsvHeader(columns_, sink, changes_ ? "change" : "");
  }
  // `change` is the row's change, for a layout of the changes.
  void row(SymbolsFileWriter& out, const SymbolRow& row,
           std::string_view change = {}) {
    FileRowSink sink(out);
    writeCsvRow(row, columns_, sink, change);
  }
  void end(SymbolsFileWriter&) {}
};

class JsonLayout : public DetailsLayout {
 public:
  using DetailsLayout::DetailsLayout;

  void begin(SymbolsFileWriter& out) { out.write(kJsonStart); }
  // `change` is the row's change, for a layout of the changes.
  void row(SymbolsFileWriter& out, const SymbolRow& row,
           std::string_view change = {}) {
    if (!first_) out.write(kJsonBetween);
    first_ = false;
    FileRowSink sink(out);
    writeJsonObject(row, columns_, sink, change);
  }
  void end(SymbolsFileWriter& out) { out.write(kJsonEnd); }

 private:
  bool first_ = true;
};

// True iff layout L shows each symbol's details: its row() takes them.
template <typename L>
concept ShowsDetails = requires(L layout, SymbolsFileWriter& out,
                                const SymbolRow& row) {
  layout.row(out, row);
};

// One of the layouts.
struct Layout {
  std::variant<PlainLayout, CsvLayout, JsonLayout> chosen;
};

#endif  // SYMLIST_OUTPUT_LAYOUTS_H_
