#include "sources/listing_parser.h"

#include <cstring>

namespace {

// Returns the position of the first `c` in [from, end), or end.
const char* findByte(const char* from, const char* end, char c) {
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// Replaces the first `from` in `text` by "-", or by "-P" when `preferred`.
void replaceFirst(std::string& text, char from, bool preferred) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  text[at] = '-';
  if (preferred) text.insert(text.begin() + static_cast<long>(at) + 1, 'P');
}

}  // namespace

void transformSymbol(std::string& symbol) {
  replaceFirst(symbol, '/', false);
  replaceFirst(symbol, '^', true);
  replaceFirst(symbol, ':', true);
}

// A direct scan in place of a regular expression: at each line start it tries
// the row form once. A row's first field may run past later line starts; a
// failed try there resumes at the next line start, so every byte is visited
// at most twice and the scan stays linear.
void parseListing(std::string_view text, bool transform, SymbolList& symbols) {
  const char* const end = text.data() + text.size();
  const char* line = text.data();
  std::size_t rows = 0;
  std::string rewritten;
  while (line < end) {
    const char* next = nullptr;  // where the next line start is searched from
    if (*line == '"') {
      const char* firstClose = findByte(line + 1, end, '"');
      // No quote left: no later line can hold a row either.
      if (firstClose == end) return;
      if (end - firstClose >= 3 && firstClose[1] == ',' &&
          firstClose[2] == '"') {
        const char* symbol = firstClose + 3;
        const char* secondClose = findByte(symbol, end, '"');
        if (secondClose == end) return;
        if (rows >= 2) {
          std::string_view found(
              symbol, static_cast<std::size_t>(secondClose - symbol));
          if (transform) {
            rewritten.assign(found);
            transformSymbol(rewritten);
            symbols.push_back(rewritten);
          } else {
            symbols.push_back(found);
          }
        }
        ++rows;
        next = secondClose + 1;
      }
    }
    if (next == nullptr) next = line;
    const char* lf = findByte(next, end, '\n');
    if (lf == end) return;
    line = lf + 1;
  }
}
