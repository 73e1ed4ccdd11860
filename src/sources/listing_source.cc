#include "sources/listing_source.h"

#include <cstdlib>

#include "sources/directory_source.h"
#include "sources/listing_host.h"
#include "support/text.h"

#ifndef SYMLIST_LISTING_HOST
#error "SYMLIST_LISTING_HOST must be defined by the build"
#endif
#ifndef SYMLIST_SYMBOL_DIRECTORY
#error "SYMLIST_SYMBOL_DIRECTORY must be defined by the build"
#endif

namespace {

std::string setting(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  if (value != nullptr && *value != '\0') return value;
  return builtIn;
}

bool hasScheme(std::string_view value) {
  return startsWithNoCase(value, "http://") ||
         startsWithNoCase(value, "https://");
}

}  // namespace

SourceSettings sourceSettingsFromEnvironment() {
  return {.listingHost = setting(ListingHost::kSetting, SYMLIST_LISTING_HOST),
          .symbolDirectory =
              setting(SymbolDirectory::kSetting, SYMLIST_SYMBOL_DIRECTORY)};
}

std::unique_ptr<ListingSource> makeListingSource(
    const SourceSettings& settings) {
  if (!settings.listingHost.empty()) {
    return std::make_unique<ListingHost>(settings.listingHost);
  }
  return std::make_unique<SymbolDirectory>(settings.symbolDirectory);
}

std::string urlPrefix(const char* name, const std::string& value) {
  for (unsigned char c : value) {
    if (c <= ' ' || c == 0x7f) {
      throw InternetException(std::string(name) +
                              ": blanks and control characters are not "
                              "allowed in the value");
    }
    if (c == '?' || c == '#') {
      throw InternetException(std::string(name) +
                              ": a query or fragment ('?', '#') is not "
                              "allowed in the value");
    }
  }
  return hasScheme(value) ? value : "https://" + value;
}
