// Plain, obviously correct readings of symlist's input formats, slow but
// simple, against which the tests and fuzzers check the fast ones; and the
// command line parsed by Boost all at once.
#ifndef SYMLIST_TESTS_ORACLES_H_
#define SYMLIST_TESTS_ORACLES_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "app/option_table.h"

// The symbols of a listing found with a regular expression tried at every
// line start (the start of the text or right after an LF); the first two rows
// are dropped. Untransformed.
std::vector<std::string> scanListingWithRegex(const std::string& text);

// What a symbols file is, by its first line (after a UTF-8 byte-order
// mark): a spreadsheet's or another binary document's start, a table's
// header (a field named symbol or ticker, any case, fields separated by
// commas or else semicolons), symlist's json ("[" and a line that starts
// with "{" or "]"), or else words. `limit` is the longest first line that
// may be a header.
enum class SymbolsFileKind { kWords, kTable, kJson, kDocument };
SymbolsFileKind symbolsFileKindPlainly(const std::string& text,
                                       std::size_t limit);

// The symbols of a symbols file of words read line by line, or of a table
// read record by record, with the unique rule when `unique` is true; a
// UTF-8 byte-order mark at its start is skipped. With `hashComments`, a
// '#' right after a blank or a tab starts a comment in a file of words.
// REQUIRES: the file is no json and no document.
std::vector<std::string> readSymbolsPlainly(const std::string& text,
                                            bool unique,
                                            std::size_t limit = 64 * 1024,
                                            bool hashComments = false);

// The symbols of a symbol directory file read whole, line by line, in the
// listing notation and untransformed, by the value of their "Exchange"
// column (otherlisted.txt, when `other`), or all under "" (nasdaqlisted.txt).
// Test issues are left out, and ETFs when `excludeEtfs`. Returns false when
// the file is not in the directory's shape.
using DirectorySymbols = std::map<std::string, std::vector<std::string>>;
bool readDirectoryPlainly(const std::string& text, bool other, bool excludeEtfs,
                          DirectorySymbols& symbols);

// Whether `text` is a mutual fund list in the directory's shape.
bool readFundsPlainly(const std::string& text);

// The rows of a symbol directory file, each a map from column name to
// value: header, footer, empty lines, test issues and test funds left out.
// REQUIRES: a file in the directory's shape.
using DirectoryRow = std::map<std::string, std::string>;
std::vector<DirectoryRow> directoryRowsPlainly(const std::string& text);

// The security type of a row of otherlisted.txt (when `other`) or of
// nasdaqlisted.txt, as the rules read, with regular expressions.
std::string securityTypePlainly(const DirectoryRow& row, bool other);

// The security type of a row of mfundslist.txt, by its Type.
std::string fundTypePlainly(const DirectoryRow& row);

// The symbol of a row of otherlisted.txt (when `other`) or nasdaqlisted.txt
// in `notation` ("dash", "none", "cqs", "nasdaq" or "yahoo"), as the rules
// read.
std::string directorySymbolPlainly(const DirectoryRow& row, bool other,
                                   const std::string& notation);

// The symbols of a list as symlist writes it, read whole: lines at each LF
// (a CR right before it dropped), then the parts of each line between
// blanks.
std::vector<std::string> readListPlainly(const std::string& text);

// symlist's options, the listings' source shown as "host".
const OptionTable& commandLineOptions();

// What Boost's parser makes of `words` (none holding a '%'), by
// parseInRuns(words, options, length), or all at once when `length` is 0:
// the values stored, option by option, or the error.
std::string commandLineParsedInRuns(const std::vector<std::string>& words,
                                    std::size_t length);

#endif  // SYMLIST_TESTS_ORACLES_H_
