// SymbolsDownloader fetches the requested exchange listings from the listing
// host and collects their symbols. All its work is done while it is
// constructed: the listings are fetched one at a time in the fixed order
// NASDAQ, AMEX, NYSE, each announced by a progress line on standard output.
#ifndef SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
#define SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_

#include "support/symbols.h"

class SymbolsDownloader {
 public:
  // Downloads the listings whose switch is on. Note the parameter order
  // (NYSE first) differs from the order of work (NASDAQ first). Throws
  // InternetException when a request fails; nothing downloaded survives.
  SymbolsDownloader(bool nyse, bool nasdaq, bool amex, bool transform);

  SymbolsDownloader(const SymbolsDownloader&) = delete;
  SymbolsDownloader& operator=(const SymbolsDownloader&) = delete;

  // The NASDAQ symbols, then the AMEX ones, then the NYSE ones.
  const SymbolList& symbols() const { return symbols_; }

 private:
  SymbolList symbols_;
};

#endif  // SYMLIST_SOURCES_SYMBOLS_DOWNLOADER_H_
