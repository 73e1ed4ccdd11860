// Fuzzes the reading of the old output for --diff, fed in pieces cut where
// the input's first byte says:
//  - any text: the symbols of a plain whole-text reading (lines at LF, a CR
//    before it dropped, then parts between blanks), unless the whole text
//    is csv or json as symlist writes them;
//  - what a symbol written with a blank or an LF after it reads back as;
//  - the text cut at '|' into symbols, written as csv and as json rows of
//    every column, in an order that the first byte's high half turns, and
//    read back: each symbol as its format promises.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contents.h"
#include "oracles.h"
#include "output/changes.h"
#include "output/formats.h"
#include "row_text.h"

namespace {

// The format of `text`, and its symbols read in that format, as the old
// output is read: twice, in pieces of `step` bytes.
Format formatInPieces(const std::string& text, std::size_t step) {
  OutputFormatCheck check;
  for (std::size_t at = 0; at < text.size(); at += step) {
    check.feed(std::string_view(text).substr(at, step));
  }
  return check.finish(Format::kCsv);
}

std::vector<std::string> readInPieces(const std::string& text,
                                      std::size_t step) {
  SymbolList symbols;
  const std::unique_ptr<OutputReader> reader =
      readerOf(formatInPieces(text, step), symbols);
  for (std::size_t at = 0; at < text.size(); at += step) {
    reader->feed(std::string_view(text).substr(at, step));
  }
  reader->finish();
  return symbolsOf(symbols);
}

std::vector<std::string> cutAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (formatInPieces(text, step) == Format::kSpaces &&
      readInPieces(text, step) != readListPlainly(text)) {
    std::abort();
  }
  // The text as one symbol, written with each separator.
  for (const char end : {' ', '\n'}) {
    std::vector<std::string> parts;
    visitReadBack(text, end, [&parts](std::string_view part) {
      parts.emplace_back(part);
    });
    if (parts != readListPlainly(text + end)) std::abort();
  }
  // Rows of csv and json of every column, the symbol anywhere among them:
  // each text column the symbol too, a flag and a number bare, the type
  // none.
  std::vector<Column> columns;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    columns.push_back(kColumns[(i + (data[0] >> 4)) % kColumns.size()].id);
  }
  const std::vector<std::string> symbols = cutAt(text, '|');
  std::string csv, json(kJsonStart);
  std::vector<std::string> jsonWant;
  appendCsvHeader(csv, columns);
  for (const std::string& symbol : symbols) {
    SymbolRow row;
    for (const ColumnRow& column : kColumns) {
      const auto i = static_cast<std::size_t>(column.id);
      if (column.value == ColumnValue::kFlag) {
        row[i] = Field("true", true);
      } else if (column.value == ColumnValue::kNumber) {
        row[i] = Field("100", true);
      } else {
        row[i] = Field(symbol);
      }
    }
    row[static_cast<std::size_t>(Column::kType)] = std::nullopt;
    appendCsvRow(row, csv, columns);
    if (&symbol != &symbols.front()) json += kJsonBetween;
    appendJsonObject(row, json, columns);
    jsonWant.push_back(readBackInDetails(symbol));
  }
  json += kJsonEnd;
  // Each reads back as itself, a byte that is no UTF-8 as its Latin-1
  // character in both.
  if (formatInPieces(csv, step) != Format::kCsv) std::abort();
  if (readInPieces(csv, step) != jsonWant) std::abort();
  if (formatInPieces(json, step) != Format::kJson) std::abort();
  if (readInPieces(json, step) != jsonWant) std::abort();
  return 0;
}
