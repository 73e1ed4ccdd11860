#include "sources/symbols_downloader.h"

#include <iostream>
#include <string>

#include "sources/listing_parser.h"
#include "support/http_request.h"
#include "support/listing_host.h"

SymbolsDownloader::SymbolsDownloader(bool nyse, bool nasdaq, bool amex,
                                     bool transform) {
  struct Row {
    bool on;
    const char* progress;
    const char* path;
  };
  const Row rows[] = {
      {nasdaq, "Downoading NASDAQ symbols...",
       "//asp/symbols.asp?exchange=Q&start=0"},
      {amex, "Downloading AMEX symbols...",
       "//asp/symbols.asp?exchange=1&start=0"},
      {nyse, "Downloading NYSE symbols...",
       "//asp/symbols.asp?exchange=N&start=0"},
  };
  CHTTPRequest request(listingHost(), std::string());
  const std::string none;
  for (const Row& row : rows) {
    if (!row.on) continue;
    std::cout << row.progress << std::endl;
    vorlan::ManagedPtr<std::string> text =
        request.get(row.path, none, none, none, none, 0);
    parseListing(*text, transform, symbols_);
  }
}
