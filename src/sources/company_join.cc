#include "sources/company_join.h"

#include <algorithm>

#include "sources/notation.h"

void secTicker(std::string_view listingSymbol, std::string_view nasdaqSymbol,
               std::string& out) {
  directorySymbol(Notation::kYahoo,
                  {.main = listingSymbol, .cqs = {}, .nasdaq = nasdaqSymbol},
                  out);
}

std::optional<std::uint32_t> CompanyJoin::find(std::string_view listingSymbol,
                                               std::string_view nasdaqSymbol) {
  if (companies_ == nullptr) return std::nullopt;
  // Most rows are a root alone (letters and digits), which every table
  // writes as it stands: it is its own ticker.
  const std::string_view own =
      nasdaqSymbol.empty() ? listingSymbol : nasdaqSymbol;
  const bool root =
      !own.empty() && std::all_of(own.begin(), own.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      });
  if (root) return companies_->find(own);
  secTicker(listingSymbol, nasdaqSymbol, ticker_);
  return companies_->find(ticker_);
}
