// SymbolsDownloader fetches the listings of the chosen exchanges and collects
// their symbols. All its work is done while it is constructed: the listings
// are fetched in the order of work (kExchanges), each exchange announced
// before its symbols, and scanned as they arrive.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include "sources/exchanges.h"
#include "sources/listing_details.h"
#include "sources/listing_rules.h"
#include "sources/listing_source.h"
#include "support/http_request.h"
#include "symbols/symbol_list.h"

class SymbolsDownloader {
 public:
  using Announce = ListingSource::Announce;

  // Downloads the listings of `choice` from `source` through `request` and
  // takes their symbols under `rules`. Throws InternetException when a
  // download fails or when a listing is not in its format; nothing
  // downloaded survives. REQUIRES: source.checkServable(choice, rules) does
  // not throw.
  SymbolsDownloader(const ListingSource& source, CHTTPRequest& request,
                    const ExchangeSet& choice, const ListingRules& rules,
                    const Announce& announce);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;

  // The symbols of the chosen exchanges, one exchange after another in the
  // order of work, and what describes each when rules.describe asked.
  const SymbolList& symbols() const { return downloaded_.symbols; }
  const Downloaded& downloaded() const { return downloaded_; }

 private:
  Downloaded downloaded_;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
