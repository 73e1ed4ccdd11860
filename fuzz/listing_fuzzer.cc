// Fuzzes the listing scan: on every input it must find exactly the symbols
// that the regular-expression form finds, none holding a double quote, and
// the rewrite must be the one transformSymbol gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "oracles.h"
#include "sources/listing_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SymbolList plain;
  parseListing(text, false, plain);
  const std::vector<std::string> symbols = plain.toVector();
  if (symbols != scanListingWithRegex(text)) std::abort();
  for (const std::string& symbol : symbols) {
    if (symbol.find('"') != std::string::npos) std::abort();
  }
  SymbolList rewritten;
  parseListing(text, true, rewritten);
  if (rewritten.size() != symbols.size()) std::abort();
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    std::string want = symbols[i];
    transformSymbol(want);
    if (rewritten[i] != want) std::abort();
  }
  return 0;
}
