// Fuzzes the symbols file reader, fed in pieces of a size that the input's
// length picks: it must tell what the file is as a plain reading of its
// first line does (a binary document is refused), and agree with a plain
// line-by-line reading of the whole text of words, or record-by-record
// reading of a table, with and without the unique rule; tokens of words
// never hold a delimiter or an LF, and under the unique rule no two symbols
// are equal ignoring A-Z case. (symlist's json is fuzzed as an old output,
// by the changes fuzzer.)
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "contents.h"
#include "oracles.h"
#include "sources/file_symbols_parser.h"
#include "support/text.h"

namespace {

// Reads `text` fed in pieces of `step` bytes, as blocks of a file arrive.
std::vector<std::string> read(const std::string& text, bool unique,
                              std::size_t step) {
  FileSymbolsParser parser(unique, nullptr);
  for (std::size_t at = 0; at < text.size(); at += step) {
    parser.feed(std::string_view(text).substr(at, step));
  }
  parser.endOfFile();
  return symbolsOf(*parser.takeSymbols());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SymbolsFileKind kind =
      symbolsFileKindPlainly(text, FileSymbolsParser::kHeadLimit);
  for (bool unique : {false, true}) {
    std::vector<std::string> symbols;
    try {
      symbols = read(text, unique, 1 + text.size() % 13);
    } catch (const vorlan::FileSymbolsParserException&) {
      if (kind != SymbolsFileKind::kDocument) std::abort();
      continue;
    }
    if (kind == SymbolsFileKind::kDocument) std::abort();
    if (kind == SymbolsFileKind::kJson) continue;
    if (symbols != readSymbolsPlainly(text, unique)) std::abort();
    std::set<std::string> seen;
    for (const std::string& symbol : symbols) {
      if (symbol.empty() ||
          (kind == SymbolsFileKind::kWords &&
           symbol.find_first_of(",; \t\n") != std::string::npos)) {
        std::abort();
      }
      if (unique && !seen.insert(toLower(symbol)).second) std::abort();
    }
  }
  return 0;
}
