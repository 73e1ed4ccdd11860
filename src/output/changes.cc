/*
 * Reads an old output twice through one descriptor: the first pass only settles its format, the
 * second feeds a reader that fills the symbol list and can pass each row to OldRows. OldRows
 * stores just the chosen columns, by position in `columns_`. Its row() puts them back at their
 * places in a full SymbolRow.
 */
#include "output/changes.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "files/read_to_end.h"

void OldRows::add(const SymbolRow& row) {
  // Big enough for every column; a column the row lacks keeps its default Field, which row()
  // leaves unset.
  std::array<TextRecords::Field, kColumns.size()> fields;
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    if (const std::optional<Field>& field =
            row[static_cast<std::size_t>(columns_[k])]) {
      fields[k] = {field->text, field->bare};
    }
  }
  records_.add(std::span(fields.data(), columns_.size()));
}

SymbolRow OldRows::row(std::size_t i) const {
  SymbolRow row;
  records_.forEach(i, columns_.size(),
                   [&](std::size_t k, const TextRecords::Field& field) {
                     if (field.text) {
                       row[static_cast<std::size_t>(columns_[k])] =
                           Field(*field.text, field.mark);
                     }
                   });
  return row;
}

int readOldSymbols(int fd, SymbolList& symbols, Format newFormat,
                   OldRows* rows) {
  std::vector<char> block(1 << 16);
  OutputFormatCheck check;
  if (const int error = readToEnd(
          fd, block, [&check](std::string_view piece) { check.feed(piece); });
      error != 0) {
    return error;
  }
  const Format format = check.finish(newFormat);
  // The first pass left the offset at the end, where the reader would get nothing.
  if (lseek(fd, 0, SEEK_SET) != 0) return errno;
  const std::unique_ptr<OutputReader> reader = readerOf(format, symbols);
  if (rows != nullptr) {
    reader->takeRows([rows](const SymbolRow& row) { rows->add(row); });
  }
  const int error = readToEnd(
      fd, block, [&reader](std::string_view piece) { reader->feed(piece); });
  // Runs after a failed read too, so `symbols` may have grown even when an error is returned.
  reader->finish();
  return error;
}
