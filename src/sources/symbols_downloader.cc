#include "sources/symbols_downloader.h"

#include <iostream>
#include <string>

#include "sources/listing_parser.h"
#include "sources/symbol_directory.h"
#include "support/http_request.h"
#include "support/text.h"

namespace {

// The progress lines. "Downoading" is misspelt on purpose: scripts match
// these console bytes, so they must not change.
constexpr char kNasdaqProgress[] = "Downoading NASDAQ symbols...";
constexpr char kAmexProgress[] = "Downloading AMEX symbols...";
constexpr char kNyseProgress[] = "Downloading NYSE symbols...";

void announce(const char* line) { std::cout << line << std::endl; }

// Fetches one directory file into `targets`. A file that is not in the
// directory's shape is a failed download.
void fetchDirectoryFile(CHTTPRequest& request, const ListingSource& source,
                        const char* file, bool transform,
                        DirectoryScanner::Targets targets) {
  const std::string url = source.directoryUrl(file);
  DirectoryScanner scanner(file, transform, targets);
  try {
    request.get(url,
                [&scanner](std::string_view piece) { scanner.feed(piece); });
    scanner.finish();
  } catch (const DirectoryFormatError& e) {
    throw InternetException(redactUrl(url) + ": " + e.reason());
  }
}

}  // namespace

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     ExchangeChoice choice, bool transform) {
  if (source.kind() == ListingSource::Kind::kListingHost) {
    fromListingHost(source, choice, transform);
  } else {
    fromDirectory(source, choice, transform);
  }
}

void SymbolsDownloader::fromListingHost(const ListingSource& source,
                                        ExchangeChoice choice, bool transform) {
  const struct {
    bool on;
    const char* progress;
    Exchange exchange;
  } rows[] = {
      {choice.nasdaq, kNasdaqProgress, Exchange::kNasdaq},
      {choice.amex, kAmexProgress, Exchange::kAmex},
      {choice.nyse, kNyseProgress, Exchange::kNyse},
  };
  CHTTPRequest request;
  for (const auto& row : rows) {
    if (!row.on) continue;
    announce(row.progress);
    ListingScanner scanner(transform, symbols_);
    request.get(source.listingUrl(row.exchange),
                [&scanner](std::string_view piece) { scanner.feed(piece); });
  }
}

// otherlisted.txt holds both AMEX and NYSE, so it is fetched once: its NYSE
// symbols wait in a list of their own until the AMEX ones are in.
void SymbolsDownloader::fromDirectory(const ListingSource& source,
                                      ExchangeChoice choice, bool transform) {
  CHTTPRequest request;
  if (choice.nasdaq) {
    announce(kNasdaqProgress);
    fetchDirectoryFile(request, source, kNasdaqListedFile, transform,
                       {.nasdaq = &symbols_});
  }
  if (!choice.amex && !choice.nyse) return;
  announce(choice.amex ? kAmexProgress : kNyseProgress);
  SymbolList nyse;
  fetchDirectoryFile(request, source, kOtherListedFile, transform,
                     {.amex = choice.amex ? &symbols_ : nullptr,
                      .nyse = choice.nyse ? &nyse : nullptr});
  if (choice.amex && choice.nyse) announce(kNyseProgress);
  for (std::string_view symbol : nyse) symbols_.push_back(symbol);
}
