// Fuzzes the symbols file reader: it must agree with a plain line-by-line
// reading with and without the unique rule; tokens never hold a delimiter or
// an LF, and under the unique rule no two symbols are equal ignoring A-Z case.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "oracles.h"
#include "sources/file_symbols_parser.h"
#include "support/text.h"

namespace {

std::vector<std::string> read(const std::string& text, bool unique) {
  FileSymbolsParser parser({}, unique, nullptr);
  std::istringstream stream(text);
  parser.parseStream(stream);
  return parser.takeSymbols()->toVector();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool unique : {false, true}) {
    const std::vector<std::string> symbols = read(text, unique);
    if (symbols != readSymbolsPlainly(text, unique)) std::abort();
    std::set<std::string> seen;
    for (const std::string& symbol : symbols) {
      if (symbol.empty() ||
          symbol.find_first_of(",; \t\n") != std::string::npos) {
        std::abort();
      }
      if (unique && !seen.insert(toLower(symbol)).second) std::abort();
    }
  }
  return 0;
}
