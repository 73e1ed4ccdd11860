// CHTTPRequest fetches documents over HTTP or HTTPS with libcurl and hands
// their bodies on piece by piece as they arrive. It is the only part of
// symlist that talks to the network; it knows nothing of listings.
//
// A request either delivers the whole body of a 2xx answer or throws
// InternetException. Failures: a refused or failed connection, a TLS failure,
// an HTTP status outside 200-299 and 206 (nothing asks for a range), a body
// cut short, a bad content encoding, too many redirects, a redirect from
// https to http, a body of more than kMaxBodyBytes after decoding (announced
// or received), and a transfer that receives fewer than kRateFloorBytes in
// the last rate window.
#ifndef SYMLIST_SUPPORT_HTTP_REQUEST_H_
#define SYMLIST_SUPPORT_HTTP_REQUEST_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "support/error.h"

// A failed request. The reason names the URL (password hidden, see
// redactUrl) and says what went wrong: the HTTP status or the transfer error.
class InternetException : public Failure {
 public:
  using Failure::Failure;
};

class CHTTPRequest {
 public:
  static constexpr unsigned kDefaultConnectTimeoutSeconds = 30;
  static constexpr unsigned kDefaultRateWindowSeconds = 60;
  static constexpr std::int64_t kRateFloorBytes = 1024;
  static constexpr std::int64_t kMaxBodyBytes = std::int64_t{1} << 30;
  static constexpr long kMaxRedirects = 5;

  // Receives the decoded body in order, one piece at a time. It may throw: the
  // transfer then ends and the exception leaves get() unchanged.
  using Sink = std::function<void(std::string_view piece)>;

  CHTTPRequest();
  virtual ~CHTTPRequest();

  CHTTPRequest(const CHTTPRequest&) = delete;
  CHTTPRequest& operator=(const CHTTPRequest&) = delete;

  // Fetches `url` (http or https) and hands its body to `sink`. Requests of
  // one object share connections where the server allows it.
  // `timeoutSeconds` bounds the connection and is the rate window; 0 uses
  // the defaults above. `maxBodyBytes` bounds the body after decoding, what
  // each decoding stage gives and a redirect's body. Throws InternetException
  // on failure, after the sink may have received part of the body: the
  // caller throws that away.
  virtual void get(const std::string& url, const Sink& sink,
                   unsigned timeoutSeconds = 0,
                   std::int64_t maxBodyBytes = kMaxBodyBytes);

 private:
  struct Curl;
  std::unique_ptr<Curl> curl_;
};

#endif  // SYMLIST_SUPPORT_HTTP_REQUEST_H_
