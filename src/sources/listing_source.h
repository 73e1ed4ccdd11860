// Where the exchange listings come from: the one home of the source settings,
// the documents' paths and their URLs.
//
// Two kinds of source:
//  - a listing host (SYMLIST_LISTING_HOST), a server of the listing format
//    with one document per exchange; used whenever it is set;
//  - otherwise NASDAQ's symbol directory (SYMLIST_SYMBOL_DIRECTORY), whose
//    nasdaqlisted.txt holds the NASDAQ listings and otherlisted.txt those of
//    the other exchanges, AMEX and NYSE among them.
// Each setting is read from the environment variable of its name, else from
// the value built in. A value that starts with http:// or https:// (any case)
// is a URL prefix; any other value is a host name fetched over https.
#ifndef SYMLIST_SOURCES_LISTING_SOURCE_H_
#define SYMLIST_SOURCES_LISTING_SOURCE_H_

#include <string>
#include <string_view>

#include "sources/exchanges.h"

class ListingSource {
 public:
  enum class Kind { kListingHost, kSymbolDirectory };

  // The source in effect for this run.
  static ListingSource fromEnvironment();

  ListingSource(Kind kind, std::string value);

  Kind kind() const { return kind_; }

  // The source as the help text names it: the listing host's value, or the
  // symbol directory's host; a password shows as "***".
  std::string shownHost() const;

  // The URL of the listing of `exchange` on the listing host.
  // REQUIRES: kind() == kListingHost and exchange.listingCode.
  std::string listingUrl(const Exchange& exchange) const;

  // The URL of the symbol directory's file `file`.
  // REQUIRES: kind() == kSymbolDirectory.
  std::string directoryUrl(DirectoryFile file) const;

  // The setting's variable name.
  const char* settingName() const;

 private:
  // The value as a URL prefix. Throws InternetException naming the setting
  // when the value holds a query, a fragment, a blank or a control character.
  std::string prefix() const;

  Kind kind_;
  std::string value_;
};

#endif  // SYMLIST_SOURCES_LISTING_SOURCE_H_
