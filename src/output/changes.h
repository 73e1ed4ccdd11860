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
#ifndef SYMLIST_OUTPUT_CHANGES_H_
#define SYMLIST_OUTPUT_CHANGES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "output/formats.h"
#include "output/output_reader.h"
#include "symbols/symbol_list.h"
#include "symbols/symbol_set.h"

// Appends the symbols of the old output, read from `fd` to its end, to
// `symbols`: read once to tell its format (OutputFormatCheck), then from
// its start in that format. Returns 0, or the errno value of a failed read
// or seek. REQUIRES: `fd` is open on a regular file, at its start.
int readOldSymbols(int fd, SymbolList& symbols);

// How many symbols came and went.
struct Changes {
  std::size_t added = 0;
  std::size_t removed = 0;
};

// Calls line(sign, symbol) for each line of the changes from `old` to the
// new list, whose symbols forEachNew(visit) hands to visit in order, and
// returns how many lines of each sign there were. Time and memory are
// linear in the two lists, whatever their symbols (SymbolSet is keyed).
template <typename ForEachNew, typename Line>
Changes describeChanges(const SymbolList& old, ForEachNew forEachNew,
                        Line line) {
  // Each set also takes the symbols already given a line, so that no symbol
  // gets two.
  SymbolSet inOld, inNew;
  for (std::string_view symbol : old) inOld.insert(symbol);
  Changes counts;
  forEachNew([&](std::string_view symbol) {
    inNew.insert(symbol);
    if (inOld.insert(symbol)) {
      ++counts.added;
      line('+', symbol);
    }
  });
  for (std::string_view symbol : old) {
    if (inNew.insert(symbol)) {
      ++counts.removed;
      line('-', symbol);
    }
  }
  return counts;
}

#endif  // SYMLIST_OUTPUT_CHANGES_H_
