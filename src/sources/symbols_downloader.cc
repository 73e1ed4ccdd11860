/*
 * The constructor runs the whole download in sequence, SEC file first, and turns running out of
 * memory into an InternetException that names the download under way.
 */
#include "sources/symbols_downloader.h"

#include <new>
#include <string>

SymbolsDownloader::SymbolsDownloader(
    const ListingSource& source, const SecTickers* sec, CHTTPRequest& request,
    const ListingSet& choice, const ListingRules& rules,
    const Announce& announce, Downloaded& into, const Done& done) {
  std::string current = "the first listing";
  try {
    if (sec != nullptr) {
      current = "the SEC's ticker file";
      announce(listing(ListingId::kOtc));
      sec->fetch(request, rules, into);
      // The SEC file may be fetched only for joining; then no OTC list is reported as complete.
      if (choice.contains(ListingId::kOtc)) {
        done(into.indexOf(ListingId::kOtc));
      }
    }
    const ListingSet fromSource =
        listingsFrom(choice, RowsFrom::kListingSource);
    if (!fromSource.empty()) {
      source.fetch(
          request, fromSource, rules,
          [&announce, &current](const Listing& listing) {
            // Set before announcing, so that a later bad_alloc names this listing.
            current = "the " + std::string(listing.name) + " listing";
            announce(listing);
          },
          done, into);
    }
  } catch (const std::bad_alloc&) {
    throw InternetException("out of memory while downloading " + current);
  }
}
