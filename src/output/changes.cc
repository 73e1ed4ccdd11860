#include "output/changes.h"

#include <vector>

#include "files/read_to_end.h"

void OldOutputReader::feed(std::string_view piece) {
  if (reader_) {
    reader_->feed(piece);
    return;
  }
  start_.append(piece);
  choose(false);
}

void OldOutputReader::finish() {
  if (!reader_) choose(true);
  reader_->finish();
}

void OldOutputReader::choose(bool whole) {
  const std::optional<Format> format = formatOfOutput(start_, whole);
  if (!format) return;
  reader_ = readerOf(*format, symbols_);
  reader_->feed(start_);
  start_ = std::string();
}

int readOldSymbols(int fd, SymbolList& symbols) {
  std::vector<char> block(1 << 16);
  OldOutputReader reader(symbols);
  const int error = readToEnd(
      fd, block, [&reader](std::string_view piece) { reader.feed(piece); });
  reader.finish();
  return error;
}
