#include "sources/listing_source.h"

#include "support/text.h"

namespace {

bool hasScheme(std::string_view value) {
  return startsWithNoCase(value, "http://") ||
         startsWithNoCase(value, "https://");
}

}  // namespace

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
