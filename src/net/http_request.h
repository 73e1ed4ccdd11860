// CHTTPRequest fetches documents over HTTP or HTTPS with libcurl and hands
// their bodies on piece by piece as they arrive. It is the only part of
// symlist that talks to the network; it knows nothing of listings.
//
// A request either delivers the whole body of a 2xx answer or throws
// InternetException. Failures: a refused or failed connection, a TLS failure,
// an HTTP status outside 200-299 and 206 (nothing asks for a range; a 429's
// or 503's Retry-After is named), a body
// cut short, a bad content or transfer coding, too many redirects, a
// redirect from https to http, a body of more than the cap after decoding
// (announced or received), a transfer that receives fewer than the rate
// floor's bytes in the last rate window, the end of the time that all the
// requests of one object may take, and a TLS handshake with a server that
// answers in plain HTTP (the reason then suggests http://).
#ifndef SYMLIST_NET_HTTP_REQUEST_H_
#define SYMLIST_NET_HTTP_REQUEST_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/error.h"

// A failed request. The reason names the URL (password hidden, see
// redactUrl) and says what went wrong: the HTTP status or the transfer error.
class InternetException : public Failure {
 public:
  explicit InternetException(std::string reason, long status = 0)
      : Failure(std::move(reason)), status_(status) {}

  // The HTTP status of the answer that failed the request, or 0 where no
  // status did.
  long status() const { return status_; }

 private:
  long status_;
};

class CHTTPRequest {
 public:
  // What a request may take. The defaults are those of a run.
  struct Limits {
    std::chrono::seconds connectTimeout{30};
    // A transfer fails when fewer than rateFloorBytes arrive in any
    // rateWindow, counted over all the hops of its redirects.
    std::chrono::milliseconds rateWindow{60'000};
    std::int64_t rateFloorBytes = 1024;
    // The most that the body after decoding, each decoding stage's output
    // and a redirect's body may hold.
    std::int64_t maxBodyBytes = std::int64_t{1} << 30;
    // The time that all the requests of the object may take together, from
    // its making (--max-time); none for no bound.
    std::optional<std::chrono::milliseconds> maxTime = std::nullopt;
  };
  static constexpr long kMaxRedirects = 5;

  // Receives the decoded body in order, one piece at a time. It may throw: the
  // transfer then ends and the exception leaves get() unchanged.
  using Sink = std::function<void(std::string_view piece)>;

  // A request with the limits of a run, or with `limits`.
  CHTTPRequest();
  explicit CHTTPRequest(const Limits& limits);
  virtual ~CHTTPRequest();

  CHTTPRequest(const CHTTPRequest&) = delete;
  CHTTPRequest& operator=(const CHTTPRequest&) = delete;

  // Fetches `url` (http or https) and hands its body to `sink`. Requests of
  // one object share connections where the server allows it. Throws
  // InternetException on failure, after the sink may have received part of
  // the body: the caller throws that away.
  virtual void get(const std::string& url, const Sink& sink);
  // get() with the header User-Agent `userAgent` instead of symlist's own.
  void get(const std::string& url, const Sink& sink,
           const std::string& userAgent);

 private:
  struct Curl;
  Limits limits_;
  // When the time of the requests ends (limits_.maxTime), if it does.
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::unique_ptr<Curl> curl_;
};

#endif  // SYMLIST_NET_HTTP_REQUEST_H_
