// Where the listings come from: what every kind of source offers
// the run (source_settings.h says which a run uses). A source is made of a
// setting's value: one that starts with http:// or https:// (any case) is
// a URL prefix; any other value is a host name fetched over https.
#ifndef SYMLIST_SOURCES_LISTING_SOURCE_H_
#define SYMLIST_SOURCES_LISTING_SOURCE_H_

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "market/listings.h"
#include "net/http_request.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "symbols/symbol_list.h"

// The value of a source setting, checked once: a URL prefix, or why it is
// none.
class UrlPrefix {
 public:
  // The value `value` of the setting `name`. It is refused when it holds a
  // query, a fragment, a blank or a control character.
  UrlPrefix(const char* name, const std::string& value);

  // The prefix. Throws InternetException naming the setting when the value
  // was refused.
  const std::string& get() const;

 private:
  std::variant<std::string, InternetException> prefix_;
};

class ListingSource {
 public:
  // Called before the symbols of each listing are taken.
  using Announce = std::function<void(const Listing& listing)>;
  // Called once the list of the chosen listing at `index` (in the order
  // of work) is complete, for 0, 1, 2... in turn.
  using Done = std::function<void(std::size_t index)>;

  virtual ~ListingSource() = default;

  // The source as the help text names it; a password shows as "***".
  virtual std::string shownHost() const = 0;

  // Throws InternetException, naming the option and the setting, when this
  // source cannot serve `choice` under `rules`. Asks nothing of the network.
  // A source serves everything unless it says otherwise.
  virtual void checkServable(const ListingSet& choice,
                             const ListingRules& rules) const;

  // Fetches the listings of `choice`, which all come from the listing
  // source, through `request` and takes their symbols, under `rules`, into
  // their lists of `out` (Downloaded::indexOf), in the order of work, each
  // announced before its symbols and each handed to `done` once complete; and what describes each where `out`
  // keeps that (rules.details). Throws InternetException when the setting
  // is no usable URL prefix (once the first listing is announced), when a
  // download fails or when a listing is not in its format. REQUIRES:
  // checkServable(choice, rules) does not throw; `out` has room for the
  // chosen listings and holds no symbols.
  virtual void fetch(CHTTPRequest& request, const ListingSet& choice,
                     const ListingRules& rules, const Announce& announce,
                     const Done& done, Downloaded& out) const = 0;

 protected:
  // A source of the setting `name` whose value is `value`.
  ListingSource(const char* name, std::string value)
      : value_(std::move(value)), prefix_(name, value_) {}

  const std::string value_;  // as the setting gives it
  const UrlPrefix prefix_;
};

#endif  // SYMLIST_SOURCES_LISTING_SOURCE_H_
