// Small helpers that unit and end-to-end tests share: symbol lists made from
// vectors, file symbols as the reader hands them over, and trust in the test
// CA.
#ifndef SYMLIST_TESTS_TEST_HELPERS_H_
#define SYMLIST_TESTS_TEST_HELPERS_H_

#include <string>
#include <variant>
#include <vector>

#include "run_binary.h"
#include "sources/file_symbols_parser.h"
#include "symbols/unique_rule.h"
#include "test_certificates.h"

inline SymbolList listOf(const std::vector<std::string>& symbols) {
  SymbolList list;
  for (const auto& s : symbols) list.push_back(s);
  return list;
}

// `symbols` as the file reader hands them over, read as one file of one
// symbol a line: under the unique rule (distinct), or every one. REQUIRES:
// no symbol is empty, holds a delimiter or a line end, or starts a comment.
inline FileSymbols fileSymbolsOf(const std::vector<std::string>& symbols,
                                 bool unique) {
  FileSymbolsParser parser(unique, nullptr);
  for (const auto& s : symbols) parser.feed(s + "\n");
  parser.endOfFile();
  return parser.takeFileSymbols();
}

// As above, under the unique rule.
inline DistinctSymbols distinctOf(const std::vector<std::string>& symbols) {
  return std::get<DistinctSymbols>(fileSymbolsOf(symbols, true));
}

// Writes the test CA's certificate into `dir` and returns the file's path,
// the value for CURL_CA_BUNDLE.
inline std::string testCaFile(const TempDir& dir) {
  writeFile(dir.file("ca.pem"), testCertificates().caPem);
  return dir.file("ca.pem");
}

#endif  // SYMLIST_TESTS_TEST_HELPERS_H_
