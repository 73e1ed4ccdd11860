// The json format's text: one array of objects with the columns' members,
// null for none, one object a line. Valid UTF-8 passes as it is; a byte
// that is no part of valid UTF-8 stands for the Latin-1 character of its
// value (0xE9 is "é"), so that the text is always valid UTF-8 and valid
// JSON. '"', '\\' and the control characters below 0x20 are escaped.
#ifndef SYMLIST_OUTPUT_JSON_H_
#define SYMLIST_OUTPUT_JSON_H_

#include <span>
#include <string_view>

#include "market/columns.h"
#include "output/row_sink.h"

// What json's array starts with, puts between two objects, and ends with.
inline constexpr std::string_view kJsonStart = "[\n";
inline constexpr std::string_view kJsonBetween = ",\n";
inline constexpr std::string_view kJsonEnd = "\n]\n";

// Writes the json object of `row`'s `columns`, without a line end, after a
// member "change" of the text `change` where that is not empty.
void writeJsonObject(const SymbolRow& row, std::span<const Column> columns,
                     RowSink& out, std::string_view change = {});

// Writes `bytes` as a JSON string, quotes included.
void writeJsonString(std::string_view bytes, RowSink& out);

#endif  // SYMLIST_OUTPUT_JSON_H_
