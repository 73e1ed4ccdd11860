// A listing host: a server of the listing format (listing_scanner.h) with
// one document per exchange, at //asp/symbols.asp?exchange=CODE&start=0
// below the setting's URL prefix. It serves NASDAQ, AMEX and NYSE (the rows
// of kListings with a listingCode); its rows carry one symbol in the
// listing notation and no mark of ETFs or of security types.
#ifndef SYMLIST_SOURCES_LISTING_HOST_H_
#define SYMLIST_SOURCES_LISTING_HOST_H_

#include <string>

#include "sources/listing_source.h"

class ListingHost : public ListingSource {
 public:
  static constexpr char kSetting[] = "SYMLIST_LISTING_HOST";

  // The listing host of the setting's value `value`.
  explicit ListingHost(std::string value);

  // The value, its password shown as "***".
  std::string shownHost() const override;
  // Refuses --excludeetfs, --types, a notation that the listing format
  // cannot give, and exchanges that a listing host does not list.
  void checkServable(const ListingSet& choice,
                     const ListingRules& rules) const override;
  // One request per exchange, each announced before it is made.
  void fetch(CHTTPRequest& request, const ListingSet& choice,
             const ListingRules& rules, const Announce& announce,
             const Done& done, Downloaded& out) const override;

  // The URL of `listing`. Throws InternetException as UrlPrefix::get does.
  // REQUIRES: listing.listingCode.
  std::string listingUrl(const Listing& listing) const;
};

#endif  // SYMLIST_SOURCES_LISTING_HOST_H_
