// SymbolsDownloader fetches the requested exchange listings and collects
// their symbols. All its work is done while it is constructed: the listings
// are fetched in the fixed order NASDAQ, AMEX, NYSE, each announced by a
// progress line on standard output, and scanned as they arrive.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include "sources/listing_source.h"
#include "support/symbols.h"

// Which exchange listings to download, in the order of work.
struct ExchangeChoice {
  bool nasdaq = false;
  bool amex = false;
  bool nyse = false;

  bool any() const { return nasdaq || amex || nyse; }
};

class SymbolsDownloader {
 public:
  // Downloads the chosen listings from `source`; downloaded symbols are
  // rewritten by transformSymbol when `transform` is true. Throws
  // InternetException when a download fails or a listing is not in its
  // format; nothing downloaded survives.
  SymbolsDownloader(const ListingSource& source, ExchangeChoice choice,
                    bool transform);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;

  // The NASDAQ symbols, then the AMEX ones, then the NYSE ones.
  const SymbolList& symbols() const { return symbols_; }

 private:
  void fromListingHost(const ListingSource& source, ExchangeChoice choice,
                       bool transform);
  void fromDirectory(const ListingSource& source, ExchangeChoice choice,
                     bool transform);

  SymbolList symbols_;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
