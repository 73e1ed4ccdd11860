#include "sources/symbols_downloader.h"

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     CHTTPRequest& request,
                                     const ExchangeSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce, Downloaded& into,
                                     const Done& done) {
  source.fetch(request, choice, rules, announce, done, into);
}
