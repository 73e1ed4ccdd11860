#include "sources/listing_source.h"

#include <cstdlib>

#include "sources/listing_host.h"
#include "sources/symbol_directory.h"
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

void ListingSource::checkServable(const ExchangeSet&,
                                  const ListingRules&) const {}

UrlPrefix::UrlPrefix(const char* name, const std::string& value)
    : prefix_(hasScheme(value) ? value : "https://" + value) {
  for (unsigned char c : value) {
    if (c <= ' ' || c == 0x7f) {
      prefix_ = InternetException(std::string(name) +
                                  ": blanks and control characters are not "
                                  "allowed in the value");
      return;
    }
    if (c == '?' || c == '#') {
      prefix_ = InternetException(std::string(name) +
                                  ": a query or fragment ('?', '#') is not "
                                  "allowed in the value");
      return;
    }
  }
}

const std::string& UrlPrefix::get() const {
  if (const auto* refused = std::get_if<InternetException>(&prefix_)) {
    throw *refused;
  }
  return std::get<std::string>(prefix_);
}
