// The one home of the source settings, and of which source a run uses.
// Two kinds of source:
//  - a listing host (SYMLIST_LISTING_HOST, listing_host.h), a server of the
//    listing format with one document per exchange; used whenever it is
//    set;
//  - otherwise NASDAQ's symbol directory (SYMLIST_SYMBOL_DIRECTORY,
//    symbol_directory.h), whose nasdaqlisted.txt holds the NASDAQ listings
//    and otherlisted.txt those of the other exchanges.
// The SEC's ticker file (SYMLIST_SEC_TICKERS, sec_tickers.h) is a source of
// its own, whatever the listings come from, asked for on behalf of
// SYMLIST_SEC_CONTACT.
// Each setting is read from the environment variable of its name, else from
// the value built in.
#ifndef SYMLIST_SOURCES_SOURCE_SETTINGS_H_
#define SYMLIST_SOURCES_SOURCE_SETTINGS_H_

#include <memory>
#include <string>

#include "sources/listing_source.h"

// Every setting that a run reads from the environment, one row each, as
// the end of the help text lists them: symlist's own and curl's.
struct SettingRow {
  const char* name;
  const char* help;
};

inline constexpr SettingRow kSettings[] = {
    {"SYMLIST_SYMBOL_DIRECTORY",
     "the symbol directory: a URL prefix, or a host name and path"},
    {"SYMLIST_LISTING_HOST",
     "a listing host, used instead of the directory where set"},
    {"SYMLIST_SEC_CONTACT",
     "your name and e-mail address, which the SEC asks for (--otc, cik, "
     "issuer)"},
    {"SYMLIST_SEC_TICKERS", "the SEC's ticker file: a URL"},
    {"CURL_CA_BUNDLE", "a file of CA certificates to trust, not the system's"},
    {"https_proxy", "the proxy of https downloads"},
    {"http_proxy", "the proxy of http downloads"},
    {"no_proxy", "the hosts that are reached without a proxy"},
};

// The lines of the help text that list kSettings.
std::string settingsHelp();

// The values of the source settings.
struct SourceSettings {
  std::string listingHost;      // empty: none
  std::string symbolDirectory;  // a URL prefix or a host name and path
  std::string secTickers;       // the SEC's ticker file: a URL
  std::string secContact;       // empty: none
};

// The settings of this run: each from its environment variable when that is
// set and not empty, else the value built in.
SourceSettings sourceSettingsFromEnvironment();

// The source that `settings` choose: the listing host when one is set,
// else the symbol directory.
std::unique_ptr<ListingSource> makeListingSource(
    const SourceSettings& settings);

#endif  // SYMLIST_SOURCES_SOURCE_SETTINGS_H_
