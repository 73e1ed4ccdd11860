#include "output/changes.h"

#include <string>
#include <vector>

#include "support/read_to_end.h"

int readOldSymbols(int fd, SymbolList& symbols) {
  std::vector<char> block(1 << 16);
  std::string carry;  // a symbol cut by the end of a block
  const int error = readToEnd(fd, block, [&](std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != ' ' && text[i] != '\n') continue;
      if (!carry.empty()) {
        carry.append(text.substr(start, i - start));
        symbols.push_back(carry);
        carry.clear();
      } else if (i > start) {
        symbols.push_back(text.substr(start, i - start));
      }
      start = i + 1;
    }
    carry.append(text.substr(start));
  });
  if (!carry.empty()) symbols.push_back(carry);
  return error;
}
