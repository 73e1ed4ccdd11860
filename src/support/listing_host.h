// The listing host: where the exchange listings are downloaded from. Its
// value is fixed when symlist is built and can be overridden for one run with
// the environment variable SYMLIST_LISTING_HOST.
#ifndef SYMLIST_SUPPORT_LISTING_HOST_H_
#define SYMLIST_SUPPORT_LISTING_HOST_H_

#include <string>

// The effective listing host: SYMLIST_LISTING_HOST when it is set and not
// empty, else the value built in. Either a host name or a URL prefix with
// scheme and optional port, such as "http://127.0.0.1:8080".
std::string listingHost();

// The URL of `path` on `host`: a host name gets "https://" in front, a value
// with a scheme is used as it stands; `path` follows unchanged.
std::string listingUrl(const std::string& host, const std::string& path);

#endif  // SYMLIST_SUPPORT_LISTING_HOST_H_
