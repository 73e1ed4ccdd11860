// Small helpers that unit and end-to-end tests share: symbol lists made from
// vectors, file symbols as the reader hands them over, one list written as
// the write step writes it, and trust in the test CA.
#ifndef SYMLIST_TESTS_TEST_HELPERS_H_
#define SYMLIST_TESTS_TEST_HELPERS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "output/write_step.h"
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

// The flags of the duplicate rule found plainly, with a set, one symbol
// after another: a downloaded symbol is written where it first occurs over
// all `lists`, a file symbol unless a downloaded one equals it; one flag a
// symbol, the lists' and then the files'.
inline std::vector<std::uint8_t> firstOccurrencesPlainly(
    std::span<const SymbolList> lists, const SymbolList& fromFiles) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::uint8_t> write;
  for (const SymbolList& list : lists) {
    for (std::string_view symbol : list) {
      write.push_back(seen.insert(symbol).second ? 1 : 0);
    }
  }
  for (std::string_view symbol : fromFiles) {
    write.push_back(seen.count(symbol) ? 0 : 1);
  }
  return write;
}

// The flags of FirstOccurrences over `downloaded` alone, all at once: one
// for each downloaded symbol and then for each file symbol.
inline std::vector<std::uint8_t> symbolsToWrite(
    const SymbolList& downloaded, const DistinctSymbols& fromFiles,
    std::size_t slots = 0) {
  FirstOccurrences rule(std::span<const SymbolList>(&downloaded, 1), slots);
  WriteFlags flags = rule.finish(fromFiles.list());
  std::vector<std::uint8_t> write = std::move(flags.downloaded[0]);
  write.insert(write.end(), flags.files.begin(), flags.files.end());
  return write;
}

// `flags` one after another, as firstOccurrencesPlainly gives them.
inline std::vector<std::uint8_t> flagsInOrder(const WriteFlags& flags) {
  std::vector<std::uint8_t> all;
  for (const auto& list : flags.downloaded) {
    all.insert(all.end(), list.begin(), list.end());
  }
  all.insert(all.end(), flags.files.begin(), flags.files.end());
  return all;
}

// Writes `downloaded` and then `fromFiles` to `path` as the write step
// does, under the duplicate rule when the file symbols are distinct.
inline std::optional<Changes> writeOneList(const std::string& path,
                                           const SymbolList& downloaded,
                                           const FileSymbols& fromFiles,
                                           const OutputOptions& options = {}) {
  const std::span<const SymbolList> lists(&downloaded, 1);
  DuplicateRule rule(lists);
  const bool distinct = std::holds_alternative<DistinctSymbols>(fromFiles);
  return writeSymbolsFile(path, lists, fromFiles, options, {},
                          distinct ? &rule : nullptr);
}

// Writes the test CA's certificate into `dir` and returns the file's path,
// the value for CURL_CA_BUNDLE.
inline std::string testCaFile(const TempDir& dir) {
  writeFile(dir.file("ca.pem"), testCertificates().caPem);
  return dir.file("ca.pem");
}

#endif  // SYMLIST_TESTS_TEST_HELPERS_H_
