// The changes of a run, for --diff: which symbols the new output holds that
// the old one did not, and which went.
//
// The changes file holds a line "+SYMBOL" for each symbol of the new list
// that the old output did not hold, in the new list's order, then a line
// "-SYMBOL" for each symbol of the old output that the new list does not
// hold, in the old output's order; each distinct symbol one line at most,
// LF line ends, symbols compared byte for byte.
//
// Both lists are taken as a reader of the files takes them, so that the
// same list written twice gives no changes. The old output may be in any
// format (formats.h tells which, and gives its reader); the new list
// compares as it will read back in its own format.
//
// Where the new output is csv or json, so are the changes: a column
// "change" (added or removed), then the output's columns; an added
// symbol's row is the new list's, a removed one's what the old output
// held (OldRows), none where it held no such column.
#ifndef SYMLIST_OUTPUT_CHANGES_H_
#define SYMLIST_OUTPUT_CHANGES_H_

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "market/columns.h"
#include "output/formats.h"
#include "readers/output_reader.h"
#include "symbols/symbol_list.h"
#include "symbols/symbol_set.h"
#include "symbols/text_records.h"

// The rows of an old csv or json output, one a symbol in the order of its
// symbols, each the fields of `columns` that it held. Memory in proportion
// to those fields.
class OldRows {
 public:
  explicit OldRows(std::span<const Column> columns) : columns_(columns) {}

  // Adds the next row.
  void add(const SymbolRow& row);
  std::size_t size() const { return records_.size(); }
  // Row i, its texts in the rows' storage. REQUIRES: i < size().
  SymbolRow row(std::size_t i) const;

 private:
  std::span<const Column> columns_;
  // A row's fields of columns_, in their order, each marked where bare.
  TextRecords records_;
};

// Appends the symbols of the old output, read from `fd` to its end, to
// `symbols`, and with `rows` their rows, where the old output is csv or
// json (an old list has none): read once to tell its format
// (OutputFormatCheck), then from its start in that format. Returns 0, or
// the errno value of a failed read or seek. A text that reads both ways is
// read as `newFormat` settles it (OutputFormatCheck). REQUIRES: `fd` is
// open on a regular file, at its start.
int readOldSymbols(int fd, SymbolList& symbols, Format newFormat,
                   OldRows* rows = nullptr);

// How many symbols came and went.
struct Changes {
  std::size_t added = 0;
  std::size_t removed = 0;
};

// Calls added(symbol, where) for each symbol of the new list that `old`
// does not hold, where forEachNew(visit) hands each symbol of the new list
// to visit(symbol, where) in order, then removed(symbol, i) for each symbol
// of `old` that the new list does not hold, i its place in `old`, each
// distinct symbol once at most; returns how many of each there were. Time
// and memory are linear in the two lists, whatever their symbols
// (SymbolSet is keyed).
template <typename ForEachNew, typename Added, typename Removed>
Changes describeChanges(const SymbolList& old, ForEachNew forEachNew,
                        Added added, Removed removed) {
  // Each set also takes the symbols already given a line, so that no symbol
  // gets two.
  SymbolSet inOld, inNew;
  for (std::string_view symbol : old) inOld.insert(symbol);
  Changes counts;
  forEachNew([&](std::string_view symbol, const auto& where) {
    inNew.insert(symbol);
    if (inOld.insert(symbol)) {
      ++counts.added;
      added(symbol, where);
    }
  });
  std::size_t i = 0;
  for (std::string_view symbol : old) {
    if (inNew.insert(symbol)) {
      ++counts.removed;
      removed(symbol, i);
    }
    ++i;
  }
  return counts;
}

#endif  // SYMLIST_OUTPUT_CHANGES_H_
