// Extraction of symbols from exchange listings in the listing format.
//
// A row is a line (the start of the text, or right after an LF) that begins
// with two double-quoted fields joined by one comma: "first","second". The
// second field is the symbol. Fields hold no double quote but may span lines;
// whatever follows the second field's closing quote is ignored. The first two
// rows of every listing are headers and are dropped.
#ifndef SYMLIST_SOURCES_LISTING_SCANNER_H_
#define SYMLIST_SOURCES_LISTING_SCANNER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "market/companies.h"
#include "market/symbol_details.h"
#include "sources/company_join.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "support/piece_carry.h"
#include "symbols/symbol_list.h"

// Scans one listing that arrives in pieces, as a download delivers it. A row
// cut by a piece boundary is carried over to the next piece, so the symbols
// are those of the whole text, whatever the cuts. Time is linear in the text;
// memory beyond the symbols is one unfinished row.
class ListingScanner {
 public:
  // Appends the symbol of every row from the third on to `symbols`, in text
  // order, in the notation of `rules`: the dash rewrite (transformSymbol) or
  // the listing notation as it stands. With `details`, adds to it the entry
  // of each: the row's first field as the name, and its company among
  // `companies` (none: no company). REQUIRES: the notation is one that the
  // listing format can give.
  ListingScanner(const ListingRules& rules, SymbolList& symbols,
                 SymbolDetails* details = nullptr,
                 const Companies* companies = nullptr);

  ListingScanner(const ListingScanner&) = delete;
  ListingScanner& operator=(const ListingScanner&) = delete;

  // Takes the next piece of the text. A row left unfinished at the end of the
  // last piece is no row.
  void feed(std::string_view piece);

 private:
  enum class State { kLineStart, kSkipLine, kFirstField, kSecondField };

  // Scans `text`, which starts where the last scan stopped, and returns how
  // many of its bytes are done with; the rest starts an unfinished row.
  std::size_t scan(std::string_view text);
  // Takes the symbol of a row whose first field is `name`; the bytes up to
  // `readable` may be read.
  void take(std::string_view name, std::string_view symbol,
            const char* readable);

  bool rewrite_;
  SymbolList& symbols_;
  SymbolDetails* details_;
  CompanyJoin join_;
  std::size_t rows_ = 0;
  State state_ = State::kLineStart;
  // The unfinished row is carried; the quote search goes on at resume_, and
  // the symbol starts at symbolAt_, both offsets from the row's start.
  PieceCarry carry_;
  std::size_t resume_ = 0;
  std::size_t symbolAt_ = 0;
  std::string rewritten_;
};

// Scans the whole listing `text` as ListingScanner does, with the dash
// rewrite when `transform`, else in the listing notation.
void parseListing(std::string_view text, bool transform, SymbolList& symbols);

#endif  // SYMLIST_SOURCES_LISTING_SCANNER_H_
