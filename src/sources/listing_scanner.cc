#include "sources/listing_scanner.h"

#include <cstring>

namespace {

// The one column that a row of the listing format gives: its first field.
constexpr Column kListingFormatName = Column::kName;

// Returns the position of the first `c` in [from, end), or end, found by
// glibc's memchr, 64 bytes a step.
const char* findByte(const char* from, const char* end, char c) {
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

}  // namespace

ListingScanner::ListingScanner(const ListingRules& rules, SymbolList& symbols,
                               SymbolDetails* details,
                               const Companies* companies)
    : rewrite_(rules.notation == Notation::kDash),
      symbols_(symbols),
      details_(details),
      join_(companies) {}

void ListingScanner::feed(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) { return scan(text); });
}

void ListingScanner::take(std::string_view name, std::string_view symbol,
                          const char* readable) {
  if (rows_++ < 2) return;
  if (details_ != nullptr) {
    // The listing format gives a name alone, and no type; the row's
    // symbol is in the listing notation.
    details_->add(std::nullopt, join_.find(symbol, {}), [name](Column id) {
      return id == kListingFormatName ? std::optional<std::string_view>(name)
                                      : std::nullopt;
    });
  }
  if (!rewrite_ || !needsRewrite(symbol)) {
    symbols_.push_back(symbol, readable);
    return;
  }
  rewritten_.assign(symbol);
  transformSymbol(rewritten_);
  symbols_.push_back(rewritten_);
}

// A direct scan in place of a regular expression: at each line start it tries
// the row form once. A row's first field may run past later line starts; a
// failed try there resumes at the next line start, so every byte is visited
// at most twice. An unfinished search keeps its place in resume_, so bytes
// carried from piece to piece are not searched again.
std::size_t ListingScanner::scan(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;  // a line start, a place to skip from, or a row
  for (;;) {
    switch (state_) {
      case State::kSkipLine: {
        const char* lf = findByte(p, end, '\n');
        if (lf == end) return text.size();
        p = lf + 1;
        state_ = State::kLineStart;
        break;
      }
      case State::kLineStart:
        if (p == end) return text.size();
        if (*p != '"') {
          state_ = State::kSkipLine;
          break;
        }
        state_ = State::kFirstField;
        resume_ = 1;
        break;
      case State::kFirstField: {
        const char* close = findByte(p + resume_, end, '"');
        if (end - close < 3) {  // the quote, or what follows it, is to come
          resume_ = static_cast<std::size_t>(close - p);
          return static_cast<std::size_t>(p - begin);
        }
        if (close[1] == ',' && close[2] == '"') {
          symbolAt_ = static_cast<std::size_t>(close + 3 - p);
          resume_ = symbolAt_;
          state_ = State::kSecondField;
        } else {
          state_ = State::kSkipLine;  // not a row: on to the next line start
        }
        break;
      }
      case State::kSecondField: {
        const char* close = findByte(p + resume_, end, '"');
        if (close == end) {
          resume_ = static_cast<std::size_t>(close - p);
          return static_cast<std::size_t>(p - begin);
        }
        const char* symbol = p + symbolAt_;
        // The first field runs from after its opening quote to its closing
        // one, three bytes before the symbol.
        take(std::string_view(p + 1, symbolAt_ - 4),
             std::string_view(symbol, static_cast<std::size_t>(close - symbol)),
             end);
        p = close + 1;
        state_ = State::kSkipLine;
        break;
      }
    }
  }
}

void parseListing(std::string_view text, bool transform, SymbolList& symbols) {
  ListingScanner scanner(
      {.notation = transform ? Notation::kDash : Notation::kNone}, symbols);
  scanner.feed(text);
}
