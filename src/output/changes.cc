#include "output/changes.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

int readOldSymbols(int fd, SymbolList& symbols) {
  std::vector<char> block(1 << 16);
  std::string carry;  // a symbol cut by the end of a block
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    const std::string_view text(block.data(), static_cast<std::size_t>(n));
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
  }
  if (!carry.empty()) symbols.push_back(carry);
  return 0;
}
