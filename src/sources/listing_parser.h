// Extraction of symbols from the text of one exchange listing, and the
// rewrite of downloaded symbols into the notation symlist's consumers expect.
//
// A row is a line (the start of the text, or right after an LF) that begins
// with two double-quoted fields joined by one comma: "first","second". The
// second field is the symbol. Fields hold no double quote but may span lines;
// whatever follows the second field's closing quote is ignored. The first two
// rows of every listing are headers and are dropped.
#ifndef SYMLIST_SOURCES_LISTING_PARSER_H_
#define SYMLIST_SOURCES_LISTING_PARSER_H_

#include <string>
#include <string_view>

#include "support/symbols.h"

// Appends the symbol of every row of `text` from the third on to `symbols`,
// in text order, rewritten by transformSymbol when `transform` is true.
// Runs in time linear in the size of the text, whatever it holds.
void parseListing(std::string_view text, bool transform, SymbolList& symbols);

// Rewrites `symbol` in place: its first "/" becomes "-", then its first "^"
// becomes "-P", then its first ":" becomes "-P".
void transformSymbol(std::string& symbol);

#endif  // SYMLIST_SOURCES_LISTING_PARSER_H_
