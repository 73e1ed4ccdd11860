#include "output/changes.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/read_to_end.h"

void OldRows::add(const SymbolRow& row) {
  record_.clear();
  for (Column id : columns_) {
    const std::optional<Field>& field = row[static_cast<std::size_t>(id)];
    if (!field) {
      record_ += '\0';
      continue;
    }
    record_ += field->bare ? '\2' : '\1';
    std::size_t length = field->text.size();
    for (; length >= 0x80; length >>= 7) {
      record_ += static_cast<char>(0x80 | (length & 0x7f));
    }
    record_ += static_cast<char>(length);
    record_ += field->text;
  }
  records_.push_back(record_);
}

SymbolRow OldRows::row(std::size_t i) const {
  SymbolRow row;
  const std::string_view record = records_[i];
  std::size_t at = 0;
  for (Column id : columns_) {
    const char kind = record[at++];
    if (kind == '\0') continue;
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
      const auto group = static_cast<unsigned char>(record[at++]);
      length |= std::size_t{group & 0x7fu} << shift;
      if (group < 0x80) break;
    }
    row[static_cast<std::size_t>(id)] =
        Field(record.substr(at, length), kind == '\2');
    at += length;
  }
  return row;
}

int readOldSymbols(int fd, SymbolList& symbols, OldRows* rows) {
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
  if (rows != nullptr) {
    reader->takeRows([rows](const SymbolRow& row) { rows->add(row); });
  }
  const int error = readToEnd(
      fd, block, [&reader](std::string_view piece) { reader->feed(piece); });
  reader->finish();
  return error;
}
