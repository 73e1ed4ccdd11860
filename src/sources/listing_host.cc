/*
 * Streams each chosen exchange's document through a ListingScanner into that exchange's own list
 * in the shared Downloaded. checkServable has to pass before fetch, which builds its URLs from
 * listingCode without testing it for null.
 */
#include "sources/listing_host.h"

#include "sources/listing_scanner.h"
#include "support/text.h"

ListingHost::ListingHost(std::string value)
    : ListingSource(kSetting, std::move(value)) {}

std::string ListingHost::shownHost() const { return redactUrl(value_); }

std::string ListingHost::listingUrl(const Listing& listing) const {
  return prefix_.get() + "//asp/symbols.asp?exchange=" + listing.listingCode +
         "&start=0";
}

void ListingHost::checkServable(const ListingSet& choice,
                                const ListingRules& rules) const {
  // Throws on every call, so the first unmet condition ends the check and later ones go
  // unreported.
  const auto refuse = [](const std::string& option, const std::string& why) {
    throw InternetException(option + ": " + why + " (" + kSetting + " is set)");
  };
  if (rules.excludeEtfs) {
    refuse("--excludeetfs", "a listing host's listings do not mark ETFs");
  }
  if (rules.types) {
    refuse("--types", "a listing host's listings do not mark security types");
  }
  const NotationRow& wanted = notation(rules.notation);
  if (!wanted.inListingFormat) {
    refuse("--rewrite " + std::string(wanted.name),
           "a listing host's listings carry the listing notation alone");
  }
  for (ListingId id : choice.ids()) {
    const Listing& row = listing(id);
    if (row.listingCode == nullptr) {
      refuse("--" + std::string(row.option),
             std::string(row.called) + " is not served by a listing host");
    }
  }
}

void ListingHost::fetch(CHTTPRequest& request, const ListingSet& choice,
                        const ListingRules& rules, const Announce& announce,
                        const Done& done, Downloaded& out) const {
  for (ListingId id : choice.ids()) {
    const std::size_t index = out.indexOf(id);
    announce(listing(id));
    // Each document needs a new scanner: the count that drops two header rows starts at zero, and
    // a row left unfinished by the previous document must not run into this one.
    ListingScanner scanner(rules, out.lists[index],
                           out.details.empty() ? nullptr : &out.details[index],
                           rules.companies ? &out.companies : nullptr);
    request.get(listingUrl(listing(id)),
                [&scanner](std::string_view piece) { scanner.feed(piece); });
    // An exception from get skips this call, so a list cut short that way is not reported as
    // complete.
    done(index);
  }
}
