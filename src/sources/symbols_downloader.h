// SymbolsDownloader fetches the listings of the chosen exchanges and collects
// their symbols. All its work is done while it is constructed: the listings
// are fetched in the order of work (kExchanges), each announced before its
// symbols, and scanned as they arrive.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include <functional>

#include "sources/exchanges.h"
#include "sources/listing_parser.h"
#include "sources/listing_source.h"
#include "support/symbols.h"

// Throws InternetException, naming the option and the setting, when
// `source` cannot serve `choice` under `rules`: a listing host knows three
// exchanges and does not mark ETFs.
void checkServable(const ListingSource& source, const ExchangeSet& choice,
                   const ListingRules& rules);

class SymbolsDownloader {
 public:
  // Called before the request for an exchange's listing, or, where one
  // directory file serves several exchanges, before each one's symbols.
  using Announce = std::function<void(const Exchange& exchange)>;

  // Downloads the listings of `choice` from `source` and takes their symbols
  // under `rules`. Throws InternetException when a download fails, when a
  // listing is not in its format, or, before any request, as checkServable
  // does; nothing downloaded survives.
  SymbolsDownloader(const ListingSource& source, const ExchangeSet& choice,
                    const ListingRules& rules, const Announce& announce);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;

  // The symbols of the chosen exchanges, one exchange after another in the
  // order of work.
  const SymbolList& symbols() const { return symbols_; }

 private:
  void fromListingHost(const ListingSource& source, const ExchangeSet& choice,
                       const ListingRules& rules, const Announce& announce);
  void fromDirectory(const ListingSource& source, const ExchangeSet& choice,
                     const ListingRules& rules, const Announce& announce);

  SymbolList symbols_;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
