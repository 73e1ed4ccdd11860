// Where the exchange listings come from: what every kind of source offers
// the run, and the one home of the source settings.
//
// Two kinds of source:
//  - a listing host (SYMLIST_LISTING_HOST, listing_host.h), a server of the
//    listing format with one document per exchange; used whenever it is
//    set;
//  - otherwise NASDAQ's symbol directory (SYMLIST_SYMBOL_DIRECTORY,
//    directory_source.h), whose nasdaqlisted.txt holds the NASDAQ listings
//    and otherlisted.txt those of the other exchanges.
// Each setting is read from the environment variable of its name, else from
// the value built in. A value that starts with http:// or https:// (any
// case) is a URL prefix; any other value is a host name fetched over https.
#ifndef SYMLIST_SOURCES_LISTING_SOURCE_H_
#define SYMLIST_SOURCES_LISTING_SOURCE_H_

#include <functional>
#include <memory>
#include <string>

#include "sources/exchanges.h"
#include "sources/listing_rules.h"
#include "support/http_request.h"
#include "support/symbols.h"

// The values of the source settings.
struct SourceSettings {
  std::string listingHost;      // empty: none
  std::string symbolDirectory;  // a URL prefix or a host name and path
};

// The settings of this run: each from its environment variable when that is
// set and not empty, else the value built in.
SourceSettings sourceSettingsFromEnvironment();

class ListingSource {
 public:
  // Called before the symbols of each exchange are taken.
  using Announce = std::function<void(const Exchange& exchange)>;

  virtual ~ListingSource() = default;

  // The source as the help text names it; a password shows as "***".
  virtual std::string shownHost() const = 0;

  // Throws InternetException, naming the option and the setting, when this
  // source cannot serve `choice` under `rules`. Asks nothing of the network.
  virtual void checkServable(const ExchangeSet& choice,
                             const ListingRules& rules) const = 0;

  // Fetches the listings of `choice` through `request` and appends their
  // symbols, taken under `rules`, to `symbols`: one exchange after another
  // in the order of work, each announced before its symbols. Throws
  // InternetException when a download fails or a listing is not in its
  // format. REQUIRES: checkServable(choice, rules) does not throw.
  virtual void fetch(CHTTPRequest& request, const ExchangeSet& choice,
                     const ListingRules& rules, const Announce& announce,
                     SymbolList& symbols) const = 0;
};

// The source that `settings` choose: the listing host when one is set,
// else the symbol directory.
std::unique_ptr<ListingSource> makeListingSource(
    const SourceSettings& settings);

// The value `value` of the setting `name` as a URL prefix. Throws
// InternetException naming the setting when the value holds a query, a
// fragment, a blank or a control character.
std::string urlPrefix(const char* name, const std::string& value);

#endif  // SYMLIST_SOURCES_LISTING_SOURCE_H_
