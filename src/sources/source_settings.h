// The one home of the source settings, and of which source a run uses.
// Two kinds of source:
//  - a listing host (SYMLIST_LISTING_HOST, listing_host.h), a server of the
//    listing format with one document per exchange; used whenever it is
//    set;
//  - otherwise NASDAQ's symbol directory (SYMLIST_SYMBOL_DIRECTORY,
//    symbol_directory.h), whose nasdaqlisted.txt holds the NASDAQ listings
//    and otherlisted.txt those of the other exchanges.
// Each setting is read from the environment variable of its name, else from
// the value built in.
#ifndef SYMLIST_SOURCES_SOURCE_SETTINGS_H_
#define SYMLIST_SOURCES_SOURCE_SETTINGS_H_

#include <memory>
#include <string>

#include "sources/listing_source.h"

// The values of the source settings.
struct SourceSettings {
  std::string listingHost;      // empty: none
  std::string symbolDirectory;  // a URL prefix or a host name and path
};

// The settings of this run: each from its environment variable when that is
// set and not empty, else the value built in.
SourceSettings sourceSettingsFromEnvironment();

// The source that `settings` choose: the listing host when one is set,
// else the symbol directory.
std::unique_ptr<ListingSource> makeListingSource(
    const SourceSettings& settings);

#endif  // SYMLIST_SOURCES_SOURCE_SETTINGS_H_
