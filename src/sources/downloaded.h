// The downloaded symbols of a run: one list a chosen listing, in the order
// of work, which listing each list is, and, when asked for, their details,
// one SymbolDetails a list, and the companies of the SEC's ticker file.
// Their number is fixed when the run makes them, before the first download
// starts, and they never move: a list that its source has completed
// (ListingSource::Done) may be read on another thread while the source
// fills the later ones. Until then only the source touches it.
#ifndef SYMLIST_SOURCES_DOWNLOADED_H_
#define SYMLIST_SOURCES_DOWNLOADED_H_

#include <algorithm>
#include <cstddef>
#include <vector>

#include "market/companies.h"
#include "market/listings.h"
#include "market/symbol_details.h"
#include "support/fixed_array.h"
#include "symbols/symbol_list.h"

struct Downloaded {
  // Room for the lists of the listings `chosen`, and for their details,
  // which keep the columns `details` (none: no details at all).
  Downloaded(const ListingSet& chosen, ColumnSet details)
      : listings(chosen.ids()),
        lists(listings.size()),
        details(details.empty() ? 0 : listings.size()) {
    for (SymbolDetails& each : this->details) each.keep(details);
  }

  const std::vector<ListingId> listings;  // which listing each list is
  FixedArray<SymbolList> lists;
  FixedArray<SymbolDetails> details;  // none, or one a list
  // Where the run asked for them (the OTC listing, a company column), the
  // companies of the SEC's ticker file; else none.
  Companies companies;

  // The place of the list of `id` among the lists, or lists.size() where
  // `id` was not chosen.
  std::size_t indexOf(ListingId id) const {
    return static_cast<std::size_t>(
        std::find(listings.begin(), listings.end(), id) - listings.begin());
  }

  // How many symbols all the lists hold.
  std::size_t size() const {
    std::size_t total = 0;
    for (const SymbolList& list : lists) total += list.size();
    return total;
  }
};

#endif  // SYMLIST_SOURCES_DOWNLOADED_H_
