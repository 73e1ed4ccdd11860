#include "sources/symbols_downloader.h"

#include <new>
#include <string>

SymbolsDownloader::SymbolsDownloader(const ListingSource& source,
                                     CHTTPRequest& request,
                                     const ListingSet& choice,
                                     const ListingRules& rules,
                                     const Announce& announce, Downloaded& into,
                                     const Done& done) {
  const Listing* current = nullptr;
  try {
    source.fetch(
        request, choice, rules,
        [&announce, &current](const Listing& listing) {
          current = &listing;
          announce(listing);
        },
        done, into);
  } catch (const std::bad_alloc&) {
    throw InternetException(
        std::string("out of memory while downloading the ") +
        (current != nullptr ? current->name : "first") + " listing");
  }
}
