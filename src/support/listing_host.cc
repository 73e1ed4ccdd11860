/*
 * Chooses the listing host, where an empty environment variable counts as unset, and joins it with
 * a path; without a built-in host compilation stops.
 */
#include "support/listing_host.h"

#include <cstdlib>

#ifndef SYMLIST_LISTING_HOST
#error "SYMLIST_LISTING_HOST must be defined by the build"
#endif

std::string listingHost() {
  const char* value = std::getenv("SYMLIST_LISTING_HOST");
  if (value != nullptr && *value != '\0') return value;
  return SYMLIST_LISTING_HOST;
}

std::string listingUrl(const std::string& host, const std::string& path) {
  if (host.find("://") != std::string::npos) return host + path;
  return "https://" + host + path;
}
