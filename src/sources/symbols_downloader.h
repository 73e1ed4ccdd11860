// SymbolsDownloader fetches the chosen listings and
// collects their symbols. All its work is done while it is constructed: the
// listings are fetched in the order of work (kListings), each listing
// announced before its symbols, scanned as they arrive into the run's
// lists, and handed on as each is complete. The SEC's ticker file, where
// the run needs it, is fetched once before them all (announced as the OTC
// listing, whose list it fills), so that each listing's rows are joined
// with it as they are scanned, on the thread that receives them.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include "market/listings.h"
#include "net/http_request.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "sources/listing_source.h"
#include "sources/sec_tickers.h"

class SymbolsDownloader {
 public:
  using Announce = ListingSource::Announce;
  using Done = ListingSource::Done;

  // Downloads the listings of `choice` from `source`, or from `sec` for
  // the OTC listing, through `request` into `into`, under `rules`, one
  // list a listing, and calls `done` as each is complete. With `sec`, its
  // file is fetched first, even where the OTC listing is not chosen, so
  // that with rules.companies each listing's rows are joined with it as
  // they are read. Throws InternetException
  // when a download fails, when a listing is not in its format, or for
  // lack of memory. REQUIRES: source.checkServable of the listings from it
  // and sec->check() do not throw; `sec` where the OTC listing is chosen or
  // rules.companies; `into` has a list for each chosen listing and holds no
  // symbols.
  SymbolsDownloader(const ListingSource& source, const SecTickers* sec,
                    CHTTPRequest& request, const ListingSet& choice,
                    const ListingRules& rules, const Announce& announce,
                    Downloaded& into, const Done& done);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
