// The csv format's text (RFC 4180, LF line ends): the header line of the
// columns' names, then one row a symbol. Every field is written by json's
// rule, so that the file is valid UTF-8: valid UTF-8 passes, and a byte
// that is no part of it stands for its Latin-1 character (0xE9 is "é"). A
// field that holds a comma, a double quote, a CR or an LF is quoted, its
// quotes doubled; a field of none is empty.
#ifndef SYMLIST_OUTPUT_CSV_H_
#define SYMLIST_OUTPUT_CSV_H_

#include <span>
#include <string_view>

#include "market/columns.h"
#include "output/row_sink.h"

// Writes csv's header line of `columns`, after a column named `first`
// where that is not empty (the changes' "change").
void writeCsvHeader(std::span<const Column> columns, RowSink& out,
                    std::string_view first = {});

// Writes the csv line of `row`'s `columns`, after a field `first` where
// that is not empty (a change's "added" or "removed"). A row of one column
// whose field is empty is written "", never as an empty line.
void writeCsvRow(const SymbolRow& row, std::span<const Column> columns,
                 RowSink& out, std::string_view first = {});

#endif  // SYMLIST_OUTPUT_CSV_H_
