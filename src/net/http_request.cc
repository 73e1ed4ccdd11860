#include "net/http_request.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "net/content_decoder.h"
#include "net/curl_library.h"
#include "support/text.h"

namespace {

// libcurl's functions; the first call loads it (curl_library.h).
const CurlLibrary& curl() { return curlLibrary(); }

using Clock = std::chrono::steady_clock;
using Limits = CHTTPRequest::Limits;

// Why a hop failed; the request puts its URL in front.
struct HopFailure {
  std::string why;
  long status = 0;  // the HTTP status that failed it, if one did
};

bool isHttps(std::string_view url) { return startsWithNoCase(url, "https://"); }

// The failure of an answer with `status`; `retryAfter` is its Retry-After
// header, if any, which a 429 or 503 names.
std::string statusFailure(long status, std::string_view retryAfter) {
  std::string failure = "HTTP status " + std::to_string(status);
  retryAfter = trimBlanks(retryAfter);
  // Shown only when it is printable and short: a number of seconds or a
  // date.
  const bool shown = !retryAfter.empty() && retryAfter.size() <= 64 &&
                     std::all_of(retryAfter.begin(), retryAfter.end(),
                                 [](char c) { return c >= ' ' && c < 0x7f; });
  if ((status == 429 || status == 503) && shown) {
    const bool seconds =
        retryAfter.find_first_not_of("0123456789") == std::string_view::npos;
    failure += std::string(" (the server asks to wait ") +
               (seconds ? std::string(retryAfter) + " seconds"
                        : "until " + std::string(retryAfter)) +
               " before the next request)";
  }
  return failure;
}

bool acceptedStatus(long status) {
  return status >= 200 && status <= 299 && status != 206;
}

bool redirectStatus(long status) { return status >= 300 && status <= 399; }

// The failure of a body larger than `maxBody` bytes.
std::string tooLarge(std::int64_t maxBody) {
  constexpr std::int64_t kGiB = std::int64_t{1} << 30;
  return "body larger than " + (maxBody % kGiB == 0
                                    ? std::to_string(maxBody / kGiB) + " GiB"
                                    : std::to_string(maxBody) + " bytes");
}

// `window` as the rate floor's failure names it.
std::string durationText(std::chrono::milliseconds window) {
  if (window.count() % 1000 == 0) {
    return std::to_string(window.count() / 1000) + " s";
  }
  return std::to_string(window.count()) + " ms";
}

// The failure of requests that took more than `maxTime` in all.
std::string outOfTime(std::chrono::milliseconds maxTime) {
  return "the downloads did not end within " + durationText(maxTime) +
         " (--max-time)";
}

// Appends the value of the header `line`, named `name` (lower case, with its
// colon), to `values`, comma-separated, if the line is that header.
void noteHeader(std::string_view line, std::string_view name,
                std::string& values) {
  if (!startsWithNoCase(line, name)) return;
  if (!values.empty()) values += ",";
  std::string_view value = line.substr(name.size());
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) {
    value.remove_suffix(1);
  }
  values += value;
}

// The transfer coding of a Transfer-Encoding value that curl leaves to us:
// all of it but a last "chunked", which curl undoes. Throws
// ContentDecodingError for more than one such coding, or one that
// ContentDecoder does not know.
std::string transferCoding(std::string_view value) {
  const std::size_t start = value.find_first_not_of(" \t");
  const std::string whole(
      start == std::string_view::npos ? "" : value.substr(start));
  std::vector<std::string> codings;
  for (;;) {
    const std::size_t comma = value.find(',');
    std::string coding = normalizedCoding(value.substr(0, comma));
    if (!coding.empty()) codings.push_back(std::move(coding));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  if (!codings.empty() && codings.back() == "chunked") codings.pop_back();
  if (codings.empty()) return "";
  if (codings.size() > 1 || !decodableCoding(codings[0])) {
    throw ContentDecodingError("unsupported transfer encoding \"" + whole +
                               "\"");
  }
  return codings[0];
}

// One request, across every hop of its redirects: the state that curl's
// callbacks share.
class Transfer {
 public:
  Transfer(CURL* curl, const CHTTPRequest::Sink& sink, const Limits& limits,
           std::optional<Clock::time_point> deadline,
           const std::string& userAgent)
      : curl_(curl),
        sink_(sink),
        limits_(limits),
        userAgent_(userAgent),
        deadline_(deadline),
        tooLarge_(tooLarge(limits.maxBodyBytes)),
        start_(Clock::now()) {}

  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Fetches `url`. Returns the Location of a redirect, or nothing once the
  // whole body went to the sink. Throws HopFailure, or what the sink threw.
  std::optional<std::string> fetchHop(const std::string& url);

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->header({data, size * count});
  }
  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->body({data, size * count});
  }
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t,
                        curl_off_t) {
    return static_cast<Transfer*>(self)->checkRate();
  }

  // Sets curl up for a hop to `url`.
  void configure(const std::string& url, char* errorBuffer);
  // Notes the codings of each answer; where its headers end, gets ready for
  // its body. Returning less than was given ends the transfer with an error.
  size_t header(std::string_view line);
  // The answer's status is known, its headers have ended: a redirect's body
  // is dropped, a document's goes through its decoders, and any other
  // answer fails. Throws ContentDecodingError.
  void startBody();
  // Hands each received piece, decoded, to the sink, or drops a redirect's.
  size_t body(std::string_view piece);
  // Fails the transfer when fewer than the floor's bytes arrived in the last
  // window, counted from the start of the request over all its hops.
  int checkRate();
  // Adds `piece` to the bytes `counted` so far. Throws ContentDecodingError
  // once they pass the cap.
  void countTowardsCap(std::int64_t& counted, std::string_view piece) const;

  CURL* curl_;
  const CHTTPRequest::Sink& sink_;
  const Limits& limits_;
  const std::string& userAgent_;
  const std::optional<Clock::time_point> deadline_;
  bool timeoutIsDeadline_ = false;  // curl's time-out of the hop is it
  const std::string tooLarge_;
  std::string failure_;        // why a callback ended the transfer
  long failedStatus_ = 0;      // the status that did, if one did
  std::exception_ptr thrown_;  // what the sink threw

  // The answer of the current hop.
  std::string contentEncoding_;
  std::string transferEncoding_;
  std::string retryAfter_;
  enum class Body { kAwaited, kRedirect, kDocument } body_ = Body::kAwaited;
  // A document's body, as it came (after curl undid the chunked coding),
  // goes to transferStage_ when the answer has another transfer coding,
  // whose output goes to contentStage_; else straight to contentStage_.
  std::unique_ptr<ContentDecoder> transferStage_;
  std::unique_ptr<ContentDecoder> contentStage_;
  std::int64_t hopBytes_ = 0;       // received in this hop
  std::int64_t transferBytes_ = 0;  // out of transferStage_

  // Counted over every hop: the bytes received, the rate floor's samples of
  // (time, bytes received) covering the window, and the document's bytes
  // after decoding.
  std::int64_t received_ = 0;
  const Clock::time_point start_;
  std::deque<std::pair<Clock::time_point, std::int64_t>> samples_;
  std::int64_t bodyBytes_ = 0;
};

std::optional<std::string> Transfer::fetchHop(const std::string& url) {
  contentEncoding_.clear();
  transferEncoding_.clear();
  retryAfter_.clear();
  body_ = Body::kAwaited;
  transferStage_.reset();
  contentStage_.reset();
  hopBytes_ = 0;
  transferBytes_ = 0;
  char error[CURL_ERROR_SIZE] = "";
  configure(url, error);
  const CURLcode result = curl().easyPerform(curl_);
  curl().easySetopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
  if (thrown_) std::rethrow_exception(thrown_);
  if (!failure_.empty()) throw HopFailure{failure_, failedStatus_};
  if (result == CURLE_FILESIZE_EXCEEDED) throw HopFailure{tooLarge_};
  if (result == CURLE_OPERATION_TIMEDOUT && timeoutIsDeadline_) {
    throw HopFailure{outOfTime(*limits_.maxTime)};
  }
  if (result == CURLE_SSL_CONNECT_ERROR &&
      std::string_view(error).find("wrong version number") !=
          std::string_view::npos) {
    // The server answered the TLS handshake in plain HTTP.
    throw HopFailure{
        "the server speaks plain HTTP, not HTTPS (the TLS handshake found "
        "\"wrong version number\"): try http:// instead of https://"};
  }
  if (result != CURLE_OK) {
    throw HopFailure{*error ? error : curl().easyStrerror(result)};
  }
  long status = 0;
  curl().easyGetinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (redirectStatus(status)) {
    char* location = nullptr;
    curl().easyGetinfo(curl_, CURLINFO_REDIRECT_URL, &location);
    if (location != nullptr) return std::string(location);
  }
  if (body_ != Body::kDocument) {
    throw HopFailure{statusFailure(status, retryAfter_), status};
  }
  try {
    if (transferStage_) transferStage_->finish();
    contentStage_->finish();
  } catch (const ContentDecodingError& e) {
    throw HopFailure{e.reason()};
  }
  return std::nullopt;
}

void Transfer::configure(const std::string& url, char* errorBuffer) {
  // A reset keeps the open connections, so the next listing from the same
  // host skips the connection and TLS handshake.
  curl().easyReset(curl_);
  const auto set = [](CURLcode code) {
    if (code != CURLE_OK) throw HopFailure{curl().easyStrerror(code)};
  };
  CURL* c = curl_;
  set(curl().easySetopt(c, CURLOPT_URL, url.c_str()));
  set(curl().easySetopt(c, CURLOPT_ERRORBUFFER, errorBuffer));
  set(curl().easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
  // Redirects are followed by the request, hop by hop, so that each is
  // checked.
  set(curl().easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl().easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl().easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  // A CA file for a private CA or a company proxy, as curl's own tool takes.
  const char* caBundle = std::getenv("CURL_CA_BUNDLE");
  if (caBundle != nullptr && *caBundle != '\0') {
    set(curl().easySetopt(c, CURLOPT_CAINFO, caBundle));
  }
  // Bodies are decoded here, so that a compressed stream cut short fails.
  set(curl().easySetopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate"));
  set(curl().easySetopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L));
  set(curl().easySetopt(c, CURLOPT_USERAGENT, userAgent_.c_str()));
  set(curl().easySetopt(c, CURLOPT_CONNECTTIMEOUT,
                        static_cast<long>(limits_.connectTimeout.count())));
  if (deadline_) {
    // What is left of the time, at least a millisecond (0 is no bound).
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *deadline_ - Clock::now());
    if (left.count() <= 0) throw HopFailure{outOfTime(*limits_.maxTime)};
    set(curl().easySetopt(c, CURLOPT_TIMEOUT_MS,
                          static_cast<long>(left.count())));
    // curl's time-out of this hop is the end of the time, unless its
    // connection's time-out comes first.
    timeoutIsDeadline_ = left <= limits_.connectTimeout;
  }
  // An announced length above the cap fails before the body is read.
  set(curl().easySetopt(c, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(limits_.maxBodyBytes)));
  set(curl().easySetopt(c, CURLOPT_XFERINFOFUNCTION, onProgress));
  set(curl().easySetopt(c, CURLOPT_XFERINFODATA, this));
  set(curl().easySetopt(c, CURLOPT_NOPROGRESS, 0L));
  set(curl().easySetopt(c, CURLOPT_NOSIGNAL, 1L));
  // Big receive pieces: fewer calls for a listing of a hundred megabytes.
  set(curl().easySetopt(c, CURLOPT_BUFFERSIZE, 512L * 1024));
  set(curl().easySetopt(c, CURLOPT_HEADERFUNCTION, onHeader));
  set(curl().easySetopt(c, CURLOPT_HEADERDATA, this));
  set(curl().easySetopt(c, CURLOPT_WRITEFUNCTION, onBody));
  set(curl().easySetopt(c, CURLOPT_WRITEDATA, this));
}

size_t Transfer::header(std::string_view line) {
  if (line.substr(0, 5) == "HTTP/") {
    // A status line starts a new answer (an interim 1xx one comes before
    // the real one).
    contentEncoding_.clear();
    transferEncoding_.clear();
    retryAfter_.clear();
  } else if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl().easyGetinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) {
      try {
        startBody();
      } catch (const ContentDecodingError& e) {
        failure_ = e.reason();
        return 0;
      }
      if (!failure_.empty()) return 0;
    }
  } else {
    noteHeader(line, "content-encoding:", contentEncoding_);
    noteHeader(line, "transfer-encoding:", transferEncoding_);
    noteHeader(line, "retry-after:", retryAfter_);
  }
  return line.size();
}

void Transfer::startBody() {
  long status = 0;
  curl().easyGetinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (redirectStatus(status)) {
    body_ = Body::kRedirect;
    return;
  }
  if (!acceptedStatus(status)) {
    // A body that is not the document (an error page) never reaches the
    // sink.
    failure_ = statusFailure(status, retryAfter_);
    failedStatus_ = status;
    return;
  }
  body_ = Body::kDocument;
  contentStage_ = std::make_unique<ContentDecoder>(
      contentEncoding_, [this](std::string_view piece) {
        countTowardsCap(bodyBytes_, piece);
        sink_(piece);
      });
  const std::string coding = transferCoding(transferEncoding_);
  if (!coding.empty()) {
    // What the transfer coding hides counts against the cap too.
    transferStage_ = std::make_unique<ContentDecoder>(
        coding, [this](std::string_view piece) {
          countTowardsCap(transferBytes_, piece);
          contentStage_->feed(piece);
        });
  }
}

size_t Transfer::body(std::string_view piece) {
  received_ += static_cast<std::int64_t>(piece.size());
  hopBytes_ += static_cast<std::int64_t>(piece.size());
  if (body_ == Body::kRedirect) {
    if (hopBytes_ <= limits_.maxBodyBytes) return piece.size();
    failure_ = tooLarge_;
    return 0;
  }
  try {
    (transferStage_ ? transferStage_ : contentStage_)->feed(piece);
  } catch (const ContentDecodingError& e) {
    failure_ = e.reason();
    return 0;
  } catch (...) {
    thrown_ = std::current_exception();
    return 0;
  }
  return piece.size();
}

void Transfer::countTowardsCap(std::int64_t& counted,
                               std::string_view piece) const {
  counted += static_cast<std::int64_t>(piece.size());
  if (counted > limits_.maxBodyBytes) throw ContentDecodingError(tooLarge_);
}

int Transfer::checkRate() {
  const Clock::time_point now = Clock::now();
  if (deadline_ && now >= *deadline_) {
    failure_ = outOfTime(*limits_.maxTime);
    return 1;  // aborts the transfer
  }
  const auto window = limits_.rateWindow;
  // One sample per 1/32 of the window keeps the queue short.
  if (samples_.empty() || now - samples_.back().first >= window / 32) {
    samples_.emplace_back(now, received_);
  }
  // The baseline is the newest sample at least one window old.
  while (samples_.size() > 1 && now - samples_[1].first >= window) {
    samples_.pop_front();
  }
  if (now - start_ < window) return 0;
  const auto& [since, then] = samples_.front();
  if (now - since >= window && received_ - then < limits_.rateFloorBytes) {
    failure_ = "fewer than " + std::to_string(limits_.rateFloorBytes) +
               " bytes received in " + durationText(window);
    return 1;  // aborts the transfer
  }
  return 0;
}

}  // namespace

struct CHTTPRequest::Curl {
  struct Deleter {
    void operator()(CURL* handle) const { curl().easyCleanup(handle); }
  };
  std::unique_ptr<CURL, Deleter> handle;
};

CHTTPRequest::CHTTPRequest() : CHTTPRequest(Limits()) {}

CHTTPRequest::CHTTPRequest(const Limits& limits)
    : limits_(limits), curl_(std::make_unique<Curl>()) {
  if (limits_.maxTime) deadline_ = Clock::now() + *limits_.maxTime;
}

CHTTPRequest::~CHTTPRequest() = default;

void CHTTPRequest::get(const std::string& url, const Sink& sink) {
  get(url, sink, "symlist/" SYMLIST_VERSION);
}

void CHTTPRequest::get(const std::string& url, const Sink& sink,
                       const std::string& userAgent) {
  try {
    if (!curl_->handle) {
      curl_->handle.reset(curl().easyInit());
      if (!curl_->handle) throw HopFailure{"cannot start a transfer"};
    }
    Transfer transfer(curl_->handle.get(), sink, limits_, deadline_, userAgent);
    std::string hop = url;
    bool sawHttps = false;
    for (long redirects = 0;; ++redirects) {
      sawHttps = sawHttps || isHttps(hop);
      std::optional<std::string> location = transfer.fetchHop(hop);
      if (!location) return;
      if (redirects == kMaxRedirects) {
        throw HopFailure{"Maximum (" + std::to_string(kMaxRedirects) +
                         ") redirects followed"};
      }
      if (sawHttps && !isHttps(*location)) {
        throw HopFailure{"refused a redirect from https to " +
                         redactUrl(*location)};
      }
      hop = std::move(*location);
    }
  } catch (const HopFailure& failure) {
    throw InternetException(redactUrl(url) + ": " + failure.why,
                            failure.status);
  }
}
