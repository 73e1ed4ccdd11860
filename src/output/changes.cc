#include "output/changes.h"

#include <vector>

#include "files/read_to_end.h"
#include "support/piece_carry.h"

int readOldSymbols(int fd, SymbolList& symbols) {
  std::vector<char> block(1 << 16);
  PieceCarry carry;
  std::size_t seen = 0;  // bytes of the carried symbol known to go on
  // Takes the symbols that end in `text`; the last, unfinished, is carried.
  const auto scan = [&](std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = seen; i < text.size(); ++i) {
      if (text[i] != ' ' && text[i] != '\n') continue;
      if (i > start) symbols.push_back(text.substr(start, i - start));
      start = i + 1;
    }
    seen = text.size() - start;
    return start;
  };
  const int error = readToEnd(fd, block, [&](std::string_view piece) {
    carry.feed(piece, scan);
  });
  if (!carry.rest().empty()) symbols.push_back(carry.rest());
  return error;
}
