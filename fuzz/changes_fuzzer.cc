// Fuzzes the reading of the old output for --diff, fed in pieces cut where
// the input's first byte says: the symbols of a plain whole-text reading
// (lines at LF, a CR before it dropped, then parts between blanks). And
// what a symbol written with a blank or an LF after it reads back as.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "oracles.h"
#include "output/changes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  SymbolList symbols;
  OldOutputReader reader(symbols);
  for (std::size_t at = 0; at < text.size(); at += step) {
    reader.feed(std::string_view(text).substr(at, step));
  }
  reader.finish();
  if (symbols.toVector() != readListPlainly(text)) std::abort();
  // The text as one symbol, written with each separator.
  for (const char end : {' ', '\n'}) {
    std::vector<std::string> parts;
    visitReadBack(text, end, [&parts](std::string_view part) {
      parts.emplace_back(part);
    });
    if (parts != readListPlainly(text + end)) std::abort();
  }
  return 0;
}
