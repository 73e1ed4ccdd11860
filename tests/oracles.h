// Plain, obviously correct readings of symlist's two input formats, slow but
// simple, against which the tests and fuzzers check the fast ones.
#ifndef SYMLIST_TESTS_ORACLES_H_
#define SYMLIST_TESTS_ORACLES_H_

#include <map>
#include <string>
#include <vector>

// The symbols of a listing found with a regular expression tried at every
// line start (the start of the text or right after an LF); the first two rows
// are dropped. Untransformed.
std::vector<std::string> scanListingWithRegex(const std::string& text);

// The symbols of a symbols file read line by line, with the unique rule when
// `unique` is true.
std::vector<std::string> readSymbolsPlainly(const std::string& text,
                                            bool unique);

// The symbols of a symbol directory file read whole, line by line, in the
// listing notation and untransformed, by the value of their "Exchange"
// column (otherlisted.txt, when `other`), or all under "" (nasdaqlisted.txt).
// Test issues are left out, and ETFs when `excludeEtfs`. Returns false when
// the file is not in the directory's shape.
using DirectorySymbols = std::map<std::string, std::vector<std::string>>;
bool readDirectoryPlainly(const std::string& text, bool other, bool excludeEtfs,
                          DirectorySymbols& symbols);

#endif  // SYMLIST_TESTS_ORACLES_H_
