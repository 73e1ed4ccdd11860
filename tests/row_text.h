// The rows of csv and json as texts, for the tests and fuzzers: what the
// write step writes into the output's buffer, appended to a string; and
// what a reader of each format reads back of a symbol.
#ifndef SYMLIST_TESTS_ROW_TEXT_H_
#define SYMLIST_TESTS_ROW_TEXT_H_

#include <span>
#include <string>
#include <string_view>

#include "market/columns.h"
#include "output/csv.h"
#include "output/json.h"
#include "output/layouts.h"
#include "output/row_sink.h"

// csv's header line of `columns`, and the csv line of `row`'s `columns`.
inline void appendCsvHeader(std::string& out,
                            std::span<const Column> columns = kDefaultColumns) {
  StringRowSink sink(out);
  writeCsvHeader(columns, sink);
}
inline void appendCsvRow(const SymbolRow& row, std::string& out,
                         std::span<const Column> columns = kDefaultColumns) {
  StringRowSink sink(out);
  writeCsvRow(row, columns, sink);
}

// json's object of `row`'s `columns`, and `bytes` as a JSON string.
inline void appendJsonObject(const SymbolRow& row, std::string& out,
                             std::span<const Column> columns = kDefaultColumns) {
  StringRowSink sink(out);
  writeJsonObject(row, columns, sink);
}
inline void appendJsonString(std::string_view bytes, std::string& out) {
  StringRowSink sink(out);
  writeJsonString(bytes, sink);
}

// What a reader of csv or json reads back of the symbol `symbol`, as the
// layouts say (DetailsLayout::readBack).
inline std::string readBackInDetails(std::string_view symbol) {
  std::string text;
  DetailsLayout(kDefaultColumns).readBack(symbol, [&text](std::string_view s) {
    text.assign(s);
  });
  return text;
}

#endif  // SYMLIST_TESTS_ROW_TEXT_H_
