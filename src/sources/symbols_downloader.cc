#include "sources/symbols_downloader.h"

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     CHTTPRequest& request,
                                     const ExchangeSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce,
                                     ListingHandOver* handOver)
    : downloaded_(choice.ids().size(), rules.describe) {
  try {
    source.fetch(request, choice, rules, announce,
                 [this, handOver](std::size_t index) {
                   if (handOver != nullptr) handOver->done(downloaded_, index);
                 },
                 downloaded_);
  } catch (...) {
    // The lists go with this object: whoever reads them stops first.
    if (handOver != nullptr) handOver->closeAndWait();
    throw;
  }
}
