// SymbolsDownloader fetches the listings of the chosen exchanges and collects
// their symbols. All its work is done while it is constructed: the listings
// are fetched in the order of work (kExchanges), each exchange announced
// before its symbols, scanned as they arrive, and handed on as each is
// complete.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include <cstddef>

#include "sources/exchanges.h"
#include "sources/listing_details.h"
#include "sources/listing_rules.h"
#include "sources/listing_source.h"
#include "support/http_request.h"
#include "symbols/symbol_list.h"

// Who takes each downloaded list as soon as it is complete, to read it on
// another thread while the later ones download.
class ListingHandOver {
 public:
  virtual ~ListingHandOver() = default;

  // The list at `index` of `lists` is complete: it may be read from now on,
  // and no longer changes.
  virtual void done(const Downloaded& lists, std::size_t index) = 0;

  // No more lists come, and those there are go away once this returns (a
  // download failed): returns once nothing reads them.
  virtual void closeAndWait() = 0;
};

class SymbolsDownloader {
 public:
  using Announce = ListingSource::Announce;

  // Downloads the listings of `choice` from `source` through `request` and
  // takes their symbols under `rules`, one list an exchange, each handed to
  // `handOver`, when given, once complete. Throws InternetException when a
  // download fails or when a listing is not in its format; nothing
  // downloaded survives, and the hand-over is closed first. REQUIRES:
  // source.checkServable(choice, rules) does not throw.
  SymbolsDownloader(const ListingSource& source, CHTTPRequest& request,
                    const ExchangeSet& choice, const ListingRules& rules,
                    const Announce& announce,
                    ListingHandOver* handOver = nullptr);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;

  // The symbols of the chosen exchanges, a list each in the order of work,
  // and what describes each when rules.describe asked.
  const Downloaded& downloaded() const { return downloaded_; }

 private:
  Downloaded downloaded_;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
