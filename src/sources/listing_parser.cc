#include "sources/listing_parser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace {

// Finds the double quotes and LFs of a text, from bit masks made 64 bytes at
// a time: one pass over the text serves every search of a row.
class QuoteAndLfFinder {
 public:
  QuoteAndLfFinder(const char* begin, const char* end)
      : begin_(begin), size_(static_cast<std::size_t>(end - begin)) {}

  // The first double quote, or LF, at or after `from`; the text's end if
  // there is none.
  const char* quote(const char* from) { return next(from, false); }
  const char* lf(const char* from) { return next(from, true); }

 private:
  const char* next(const char* from, bool lf) {
    std::size_t at = static_cast<std::size_t>(from - begin_);
    while (at < size_) {
      const std::size_t window = at / 64;
      if (window != window_) load(window);
      const std::uint64_t bits = (lf ? lfs_ : quotes_) >> (at % 64);
      if (bits != 0) return begin_ + at + __builtin_ctzll(bits);
      at = (window + 1) * 64;
    }
    return begin_ + size_;
  }

  void load(std::size_t window) {
    window_ = window;
    const std::size_t at = window * 64;
    const char* p = begin_ + at;
    char tail[64];
    if (size_ - at < 64) {
      // The last bytes: a copy padded with zeros, so that no load runs past
      // the text.
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, p, size_ - at);
      p = tail;
    }
    quotes_ = lfs_ = 0;
    for (int i = 0; i < 64; i += 16) {
#if defined(__SSE2__)
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      quotes_ |= std::uint64_t{static_cast<std::uint16_t>(
                     _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))))}
                 << i;
      lfs_ |= std::uint64_t{static_cast<std::uint16_t>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))}
              << i;
#else
      for (int j = i; j < i + 16; ++j) {
        quotes_ |= std::uint64_t{p[j] == '"'} << j;
        lfs_ |= std::uint64_t{p[j] == '\n'} << j;
      }
#endif
    }
  }

  const char* begin_;
  std::size_t size_;
  std::size_t window_ = SIZE_MAX;
  std::uint64_t quotes_ = 0;
  std::uint64_t lfs_ = 0;
};

// True iff transformSymbol would change `symbol`.
bool needsRewrite(std::string_view symbol) {
  for (char c : symbol) {
    if (c == '/' || c == '^' || c == ':') return true;
  }
  return false;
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

ListingScanner::ListingScanner(const ListingRules& rules, SymbolList& symbols)
    : transform_(rules.transform), symbols_(symbols) {}

void ListingScanner::feed(std::string_view piece) {
  // A row left unfinished is completed a line at a time, so that only its
  // own bytes are copied; the rest of the piece is scanned where it lies.
  while (!carry_.empty() && !piece.empty()) {
    const std::size_t lf = piece.find('\n');
    const std::size_t line = lf == std::string_view::npos ? piece.size() : lf + 1;
    carry_.append(piece.substr(0, line));
    piece.remove_prefix(line);
    carry_.erase(0, scan(carry_));
  }
  if (piece.empty()) return;
  carry_.assign(piece.substr(scan(piece)));
}

void ListingScanner::take(std::string_view symbol, const char* readable) {
  if (rows_++ < 2) return;
  if (!transform_ || !needsRewrite(symbol)) {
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
  QuoteAndLfFinder find(begin, end);
  const char* p = begin;  // a line start, a place to skip from, or a row
  for (;;) {
    switch (state_) {
      case State::kSkipLine: {
        const char* lf = find.lf(p);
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
        const char* close = find.quote(p + resume_);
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
        const char* close = find.quote(p + resume_);
        if (close == end) {
          resume_ = static_cast<std::size_t>(close - p);
          return static_cast<std::size_t>(p - begin);
        }
        const char* symbol = p + symbolAt_;
        take(std::string_view(symbol, static_cast<std::size_t>(close - symbol)),
             end);
        p = close + 1;
        state_ = State::kSkipLine;
        break;
      }
    }
  }
}

void parseListing(std::string_view text, bool transform, SymbolList& symbols) {
  ListingScanner scanner({.transform = transform}, symbols);
  scanner.feed(text);
}
