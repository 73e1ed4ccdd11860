// The plain layouts' text, spaces and lines: each symbol followed by one
// blank, or by one LF. Read back, such a text is split at blanks and line
// ends (LF, or CR LF), so that a symbol that holds a blank or a line end
// is its parts and an empty one is none; both layouts read alike.
#ifndef SYMLIST_OUTPUT_PLAIN_LIST_H_
#define SYMLIST_OUTPUT_PLAIN_LIST_H_

#include <cstddef>
#include <string_view>

#include "readers/output_reader.h"
#include "support/piece_carry.h"

// Calls visit(symbol) for each symbol of `text` that a separator (a blank,
// or a line end) ends, from `from` on, and returns the offset after the last
// separator: what follows is unfinished. A CR right before an LF belongs to
// the line end. REQUIRES: no separator in text[0, from).
template <typename Visit>
std::size_t visitEndedSymbols(std::string_view text, Visit visit,
                              std::size_t from = 0) {
  std::size_t start = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\n') continue;
    std::size_t end = i;
    if (c == '\n' && end > start && text[end - 1] == '\r') --end;
    if (end > start) visit(text.substr(start, end - start));
    start = i + 1;
  }
  return start;
}

// Calls visit(part) for each symbol that `symbol`, followed by `end` (a
// blank or an LF), reads back as.
template <typename Visit>
void visitReadBack(std::string_view symbol, char end, Visit visit) {
  std::string_view rest = symbol.substr(visitEndedSymbols(symbol, visit));
  if (end == '\n' && !rest.empty() && rest.back() == '\r') {
    rest.remove_suffix(1);
  }
  if (!rest.empty()) visit(rest);
}

// Reads a list of spaces or lines.
class PlainListReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  // Its last symbol needs no separator.
  void finish() override;

 private:
  PieceCarry carry_;
  std::size_t seen_ = 0;  // bytes of the carried symbol known to go on
};

#endif  // SYMLIST_OUTPUT_PLAIN_LIST_H_
