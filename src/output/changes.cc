#include "output/changes.h"

#include <vector>

#include "files/read_to_end.h"

void PlainListReader::feed(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) {
    // A symbol carried from the last piece holds no separator: the search
    // goes on where it stopped (a CR there may belong to a line end).
    const std::size_t done = visitEndedSymbols(
        text, [this](std::string_view symbol) { symbols_.push_back(symbol); },
        seen_ > 0 ? seen_ - 1 : 0);
    seen_ = text.size() - done;
    return done;
  });
}

void PlainListReader::finish() {
  if (!carry_.rest().empty()) symbols_.push_back(carry_.rest());
  carry_.clear();
  seen_ = 0;
}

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
  switch (*format) {
    case Format::kCsv:
      reader_ = std::make_unique<CsvSymbolReader>(symbols_);
      break;
    case Format::kJson:
      reader_ = std::make_unique<JsonSymbolReader>(symbols_);
      break;
    case Format::kSpaces:
    case Format::kLines:
      reader_ = std::make_unique<PlainListReader>(symbols_);
      break;
  }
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
