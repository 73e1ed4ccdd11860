#include "sources/symbols_downloader.h"

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     CHTTPRequest& request,
                                     const ExchangeSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce) {
  if (rules.describe) downloaded_.details.emplace();
  source.fetch(request, choice, rules, announce, downloaded_);
}
