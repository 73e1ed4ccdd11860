/*
 * Each source setting resolves to its environment variable or a built-in default, and the result
 * decides which listing source the run builds. A listing host, once set, wins over the symbol
 * directory.
 */
#include "sources/source_settings.h"

#include <algorithm>
#include <cstdlib>

#include "sources/listing_host.h"
#include "sources/sec_tickers.h"
#include "sources/symbol_directory.h"

#ifndef SYMLIST_LISTING_HOST
#error "SYMLIST_LISTING_HOST must be defined by the build"
#endif
#ifndef SYMLIST_SYMBOL_DIRECTORY
#error "SYMLIST_SYMBOL_DIRECTORY must be defined by the build"
#endif

namespace {

std::string setting(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so exporting one as "" cannot switch off a built-in value.
  if (value != nullptr && *value != '\0') return value;
  return builtIn;
}

}  // namespace

std::string settingsHelp() {
  std::string text = "Settings, read from the environment:\n";
  for (const SettingRow& row : kSettings) {
    std::string name = row.name;
    // Pads to column 26: the 24-letter SYMLIST_SYMBOL_DIRECTORY gets two blanks, and a longer name
    // would still get two.
    name.resize(std::max<std::size_t>(name.size() + 2, 26), ' ');
    text += "  " + name + row.help + "\n";
  }
  return text;
}

SourceSettings sourceSettingsFromEnvironment() {
  return {.listingHost = setting(ListingHost::kSetting, SYMLIST_LISTING_HOST),
          .symbolDirectory =
              setting(SymbolDirectory::kSetting, SYMLIST_SYMBOL_DIRECTORY),
          .secTickers = setting(SecTickers::kUrlSetting, kSecTickersUrl),
          .secContact = setting(SecTickers::kContactSetting, "")};
}

std::unique_ptr<ListingSource> makeListingSource(
    const SourceSettings& settings) {
  if (!settings.listingHost.empty()) {
    return std::make_unique<ListingHost>(settings.listingHost);
  }
  return std::make_unique<SymbolDirectory>(settings.symbolDirectory);
}
