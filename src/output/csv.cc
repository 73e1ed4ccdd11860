/*
 * Writes header and rows by walking `columns` in order, so both need the same columns, and `first`
 * in both or neither, for fields to line up under their names.
 */
#include "output/csv.h"

#include "output/utf8.h"

namespace {

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

void writeCsvHeader(std::span<const Column> columns, RowSink& out,
                    std::string_view first) {
  if (!first.empty()) out.put(first);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0 || !first.empty()) out.put(',');
    out.put(column(columns[i]).name);
  }
  out.put('\n');
}

void writeCsvRow(const SymbolRow& row, std::span<const Column> columns,
                 RowSink& out, std::string_view first) {
  if (!first.empty()) out.put(first);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // With `first` given, column 0 needs a comma before it too.
    if (i > 0 || !first.empty()) out.put(',');
    const std::optional<Field>& field =
        row[static_cast<std::size_t>(columns[i])];
    // A missing field and an empty text look alike in the file: nothing between the commas.
    if (!field || field->text.empty()) {
      // A row of one empty field would be an empty line, which readers
      // take for no row.
      if (columns.size() == 1 && first.empty()) out.put("\"\"");
      continue;
    }
    const bool quoted = needsQuotes(field->text);
    if (quoted) out.put('"');
    // Only quotes take the second callback, which doubles them: a"b comes out as "a""b".
    writeUtf8(
        field->text, out, [](char c) { return c != '"'; },
        [](char c, RowSink& to) {
          if (c == '"') to.put('"');
          to.put(c);
        });
    if (quoted) out.put('"');
  }
  out.put('\n');
}
