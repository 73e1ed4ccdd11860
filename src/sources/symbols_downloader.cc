#include "sources/symbols_downloader.h"

#include <new>
#include <string>

SymbolsDownloader::SymbolsDownloader(
    const ListingSource& source, const SecTickers* sec, CHTTPRequest& request,
    const ListingSet& choice, const ListingRules& rules,
    const Announce& announce, Downloaded& into, const Done& done) {
  // The listings from the source before the SEC's turn, and after it.
  ListingSet before, after;
  for (ListingId id : listingsFrom(choice, RowsFrom::kListingSource).ids()) {
    (id < ListingId::kOtc ? before : after).add(id);
  }
  std::string current = "the first listing";
  const auto fetchFromSource = [&](const ListingSet& listings) {
    if (listings.empty()) return;
    source.fetch(
        request, listings, rules,
        [&announce, &current](const Listing& listing) {
          current = "the " + std::string(listing.name) + " listing";
          announce(listing);
        },
        done, into);
  };
  try {
    fetchFromSource(before);
    if (sec != nullptr) {
      current = "the SEC's ticker file";
      announce(listing(ListingId::kOtc));
      sec->fetch(request, rules, into);
      if (choice.contains(ListingId::kOtc)) {
        done(into.indexOf(ListingId::kOtc));
      }
    }
    fetchFromSource(after);
    if (sec != nullptr && rules.companies) {
      current = "the SEC's ticker file";
      joinCompanies(into);
    }
  } catch (const std::bad_alloc&) {
    throw InternetException("out of memory while downloading " + current);
  }
}
