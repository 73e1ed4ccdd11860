#include "output/changes.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/read_to_end.h"

int readOldSymbols(int fd, SymbolList& symbols) {
  std::vector<char> block(1 << 16);
  OutputFormatCheck check;
  if (const int error = readToEnd(
          fd, block, [&check](std::string_view piece) { check.feed(piece); });
      error != 0) {
    return error;
  }
  const Format format = check.finish();
  if (lseek(fd, 0, SEEK_SET) != 0) return errno;
  const std::unique_ptr<OutputReader> reader = readerOf(format, symbols);
  const int error = readToEnd(
      fd, block, [&reader](std::string_view piece) { reader->feed(piece); });
  reader->finish();
  return error;
}
