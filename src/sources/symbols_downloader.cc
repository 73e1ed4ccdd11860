#include "sources/symbols_downloader.h"

#include "support/http_request.h"

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     const ExchangeSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce) {
  source.checkServable(choice, rules);
  // One request object for the run's listings, so that they share a
  // connection.
  CHTTPRequest request;
  source.fetch(request, choice, rules, announce, symbols_);
}
