// CHTTPRequest fetches whole documents over HTTP or HTTPS with libcurl. It is
// the only part of symlist that talks to the network.
//
// A request either returns the complete body of a 2xx answer or throws
// InternetException: a refused or failed connection, a TLS failure, an HTTP
// status outside 200-299, a body cut short, a bad content encoding, too many
// redirects and a stalled transfer are all failures.
#ifndef SYMLIST_SUPPORT_HTTP_REQUEST_H_
#define SYMLIST_SUPPORT_HTTP_REQUEST_H_

#include <string>

#include "support/managed_ptr.h"

// A failed request. The text says what went wrong, for diagnostics only.
class InternetException {
 public:
  explicit InternetException(std::string message)
      : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class CHTTPRequest {
 public:
  // Time-outs used when get() is given 0.
  static constexpr unsigned kDefaultConnectTimeoutSeconds = 30;
  static constexpr unsigned kDefaultStallTimeoutSeconds = 60;
  static constexpr long kMaxRedirects = 5;

  // `host` is a host name (requests then use https) or a URL prefix with
  // scheme and optional port. `reserved` is not used and should be empty.
  CHTTPRequest(const std::string& host, const std::string& reserved);
  virtual ~CHTTPRequest();

  CHTTPRequest(const CHTTPRequest&) = delete;
  CHTTPRequest& operator=(const CHTTPRequest&) = delete;

  // Fetches `path` on the host and returns the whole body. The four texts
  // are reserved and should be empty. `timeoutSeconds` bounds both the
  // connection and any stall (a time without a received byte); 0 uses the
  // defaults above. Throws InternetException on failure; the returned handle
  // always holds a text.
  virtual vorlan::ManagedPtr<std::string> get(const std::string& path,
                                              const std::string& reserved1,
                                              const std::string& reserved2,
                                              const std::string& reserved3,
                                              const std::string& reserved4,
                                              unsigned int timeoutSeconds);

 private:
  std::string host_;
};

#endif  // SYMLIST_SUPPORT_HTTP_REQUEST_H_
