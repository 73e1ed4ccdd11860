#include "output/changes.h"

#include <type_traits>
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
  if (std::holds_alternative<std::monostate>(reader_)) {
    start_.append(piece);
    choose(false);
    return;
  }
  std::visit(
      [piece](auto& reader) {
        if constexpr (!std::is_same_v<decltype(reader), std::monostate&>) {
          reader.feed(piece);
        }
      },
      reader_);
}

void OldOutputReader::finish() {
  if (std::holds_alternative<std::monostate>(reader_)) choose(true);
  std::visit(
      [](auto& reader) {
        if constexpr (!std::is_same_v<decltype(reader), std::monostate&>) {
          reader.finish();
        }
      },
      reader_);
}

void OldOutputReader::choose(bool whole) {
  const std::optional<Format> format = formatOfOutput(start_, whole);
  if (!format) return;
  switch (*format) {
    case Format::kCsv:
      reader_.emplace<CsvSymbolReader>(symbols_).feed(start_);
      break;
    case Format::kJson:
      reader_.emplace<JsonSymbolReader>(symbols_).feed(start_);
      break;
    case Format::kSpaces:
    case Format::kLines:
      reader_.emplace<PlainListReader>(symbols_).feed(start_);
      break;
  }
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
