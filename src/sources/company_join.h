// The join of a listing's rows with the SEC's companies: a row's ticker in
// the SEC's notation, found among the companies of the SEC's ticker file
// (sources/sec_tickers.h). A listing's scanner joins each row as it reads
// it, from the row's own symbols, so that nothing more is kept for it.
#ifndef SYMLIST_SOURCES_COMPANY_JOIN_H_
#define SYMLIST_SOURCES_COMPANY_JOIN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "market/companies.h"

// The ticker that the SEC's file gives a listed symbol: NASDAQ's notation
// `nasdaqSymbol` rewritten by the quote service's table (notation.h's
// kYahooSuffixes), where it has a row for it; else `listingSymbol` (in the
// directory's or the listing notation) as the dash rewrite writes it.
// BRK.B gives BRK-B, CMS-B gives CMS-PB, ACHR+ gives ACHR-WT, AACT= gives
// AACT-UN.
void secTicker(std::string_view listingSymbol, std::string_view nasdaqSymbol,
               std::string& out);

class CompanyJoin {
 public:
  // Joins with `companies`; null joins nothing.
  explicit CompanyJoin(const Companies* companies) : companies_(companies) {}

  // The company of the row whose symbols are `listingSymbol` and
  // `nasdaqSymbol` (empty for none), as secTicker writes them.
  std::optional<std::uint32_t> find(std::string_view listingSymbol,
                                    std::string_view nasdaqSymbol);

 private:
  const Companies* companies_;
  std::string ticker_;  // the last row's, kept for its room
};

#endif  // SYMLIST_SOURCES_COMPANY_JOIN_H_
