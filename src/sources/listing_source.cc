#include "sources/listing_source.h"

#include <cstdlib>

#include "sources/symbol_directory.h"
#include "support/http_request.h"
#include "support/text.h"

#ifndef SYMLIST_LISTING_HOST
#error "SYMLIST_LISTING_HOST must be defined by the build"
#endif
#ifndef SYMLIST_SYMBOL_DIRECTORY
#error "SYMLIST_SYMBOL_DIRECTORY must be defined by the build"
#endif

namespace {

constexpr char kHostSetting[] = "SYMLIST_LISTING_HOST";
constexpr char kDirectorySetting[] = "SYMLIST_SYMBOL_DIRECTORY";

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

ListingSource ListingSource::fromEnvironment() {
  std::string host = setting(kHostSetting, SYMLIST_LISTING_HOST);
  if (!host.empty()) return ListingSource(Kind::kListingHost, std::move(host));
  return ListingSource(Kind::kSymbolDirectory,
                       setting(kDirectorySetting, SYMLIST_SYMBOL_DIRECTORY));
}

ListingSource::ListingSource(Kind kind, std::string value)
    : kind_(kind), value_(std::move(value)) {}

const char* ListingSource::settingName() const {
  return kind_ == Kind::kListingHost ? kHostSetting : kDirectorySetting;
}

std::string ListingSource::shownHost() const {
  if (kind_ == Kind::kListingHost) return redactUrl(value_);
  return urlHost(value_);
}

std::string ListingSource::prefix() const {
  for (unsigned char c : value_) {
    if (c <= ' ' || c == 0x7f) {
      throw InternetException(std::string(settingName()) +
                              ": blanks and control characters are not "
                              "allowed in the value");
    }
    if (c == '?' || c == '#') {
      throw InternetException(std::string(settingName()) +
                              ": a query or fragment ('?', '#') is not "
                              "allowed in the value");
    }
  }
  return hasScheme(value_) ? value_ : "https://" + value_;
}

std::string ListingSource::listingUrl(const Exchange& exchange) const {
  return prefix() + "//asp/symbols.asp?exchange=" + exchange.listingCode +
         "&start=0";
}

std::string ListingSource::directoryUrl(DirectoryFile file) const {
  std::string url = prefix();
  if (url.empty() || url.back() != '/') url += '/';
  return url + directoryFileName(file);
}
