#include "sources/listing_source.h"

#include "support/text.h"

namespace {

bool hasScheme(std::string_view value) {
  return startsWithNoCase(value, "http://") ||
         startsWithNoCase(value, "https://");
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True iff `value`, which names no scheme, starts with a host name: the
// text up to its first '/', past a user's "NAME:PASSWORD@", is a name or an
// address, with a ':' only before a port, or an address in brackets
// ([::1], [::1]:8080). "htp://host" starts with none.
bool startsWithHost(std::string_view value) {
  std::string_view host = value.substr(0, value.find('/'));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
    host.remove_prefix(at + 1);
  }
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view rest = host.substr(close + 1);
    return rest.empty() || (rest[0] == ':' && allDigits(rest.substr(1)));
  }
  const std::size_t colon = host.find(':');
  if (colon == std::string_view::npos) return !host.empty();
  return colon > 0 && allDigits(host.substr(colon + 1));
}

}  // namespace

void ListingSource::checkServable(const ListingSet&,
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
  if (!hasScheme(value) && !startsWithHost(value)) {
    prefix_ = InternetException(
        std::string(name) +
        ": the value is no URL prefix (http://, https://) and starts with no "
        "host name (a ':' only before a port)");
  }
}

const std::string& UrlPrefix::get() const {
  if (const auto* refused = std::get_if<InternetException>(&prefix_)) {
    throw *refused;
  }
  return std::get<std::string>(prefix_);
}
