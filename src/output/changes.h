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
#include <string>
#include <memory>
#include <string_view>

#include "output/formats.h"
#include "output/output_reader.h"
#include "symbols/symbol_list.h"
#include "symbols/symbol_set.h"

// Reads the old output in whichever format it is.
class OldOutputReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  void finish() override;

 private:
  // Chooses the reader once the start tells the format, and hands it the
  // start.
  void choose(bool whole);

  std::string start_;  // what came before the format was known
  std::unique_ptr<OutputReader> reader_;  // none before then
};

// Appends the symbols of the old output, read from `fd` to its end, to
// `symbols`. Returns 0, or the errno value of a failed read.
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
