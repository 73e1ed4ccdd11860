#include "support/http_request.h"

#include <curl/curl.h>

#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <new>

#include "support/text.h"

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

constexpr char kTooLarge[] = "body larger than 1 GiB";

// The state of one transfer, shared with curl's callbacks.
struct Transfer {
  CURL* curl = nullptr;
  const CHTTPRequest::Sink* sink = nullptr;
  std::int64_t bodyBytes = 0;
  bool statusChecked = false;
  std::string failure;        // why a callback ended the transfer
  std::exception_ptr thrown;  // what the sink threw

  // The rate floor: (time, bytes received) samples covering the window.
  Clock::duration window;
  Clock::time_point start;
  std::deque<std::pair<Clock::time_point, curl_off_t>> samples;
};

std::string statusFailure(long status) {
  return "HTTP status " + std::to_string(status);
}

bool acceptedStatus(long status) {
  return status >= 200 && status <= 299 && status != 206;
}

// Hands each received piece to the sink. Returning less than was given makes
// curl end the transfer with an error.
size_t receive(char* data, size_t size, size_t count, void* target) {
  auto* transfer = static_cast<Transfer*>(target);
  const size_t bytes = size * count;
  if (!transfer->statusChecked) {
    // A body that is not the document (an error page) never reaches the sink.
    transfer->statusChecked = true;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (!acceptedStatus(status)) {
      transfer->failure = statusFailure(status);
      return 0;
    }
  }
  transfer->bodyBytes += static_cast<std::int64_t>(bytes);
  if (transfer->bodyBytes > CHTTPRequest::kMaxBodyBytes) {
    transfer->failure = kTooLarge;
    return 0;
  }
  try {
    (*transfer->sink)(std::string_view(data, bytes));
  } catch (...) {
    transfer->thrown = std::current_exception();
    return 0;
  }
  return bytes;
}

// Fails the transfer when fewer than kRateFloorBytes arrived in the last
// window, counted from the start of the request.
int watchRate(void* target, curl_off_t, curl_off_t received, curl_off_t,
              curl_off_t) {
  auto* transfer = static_cast<Transfer*>(target);
  const Clock::time_point now = Clock::now();
  auto& samples = transfer->samples;
  // One sample per 1/32 of the window keeps the queue short.
  if (samples.empty() || now - samples.back().first >= transfer->window / 32) {
    samples.emplace_back(now, received);
  }
  // The baseline is the newest sample at least one window old.
  while (samples.size() > 1 && now - samples[1].first >= transfer->window) {
    samples.pop_front();
  }
  if (now - transfer->start < transfer->window) return 0;
  const auto& [since, then] = samples.front();
  if (now - since >= transfer->window &&
      received - then < CHTTPRequest::kRateFloorBytes) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(transfer->window);
    transfer->failure =
        "fewer than " + std::to_string(CHTTPRequest::kRateFloorBytes) +
        " bytes received in " + std::to_string(seconds.count()) + " s";
    return 1;  // aborts the transfer
  }
  return 0;
}

}  // namespace

struct CHTTPRequest::Curl {
  struct Deleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  };
  std::unique_ptr<CURL, Deleter> handle;
};

CHTTPRequest::CHTTPRequest() : curl_(std::make_unique<Curl>()) {
  initCurlOnce();
}

CHTTPRequest::~CHTTPRequest() = default;

void CHTTPRequest::get(const std::string& url, const Sink& sink,
                       unsigned timeoutSeconds) {
  const std::string shown = redactUrl(url);
  const auto fail = [&shown](const std::string& why) {
    throw InternetException(shown + ": " + why);
  };
  if (!curl_->handle) {
    curl_->handle.reset(curl_easy_init());
    if (!curl_->handle) fail("cannot start a transfer");
  }
  CURL* c = curl_->handle.get();
  // A reset keeps the open connections, so the next listing from the same
  // host skips the connection and TLS handshake.
  curl_easy_reset(c);

  const long connectTimeout =
      timeoutSeconds ? timeoutSeconds : kDefaultConnectTimeoutSeconds;
  const unsigned window =
      timeoutSeconds ? timeoutSeconds : kDefaultRateWindowSeconds;
  Transfer transfer;
  transfer.curl = c;
  transfer.sink = &sink;
  transfer.window = std::chrono::seconds(window);
  transfer.start = Clock::now();

  char error[CURL_ERROR_SIZE] = "";
  // Once on https, a redirect may not fall back to plain http.
  const char* redirectProtocols =
      startsWithNoCase(url, "https://") ? "https" : "http,https";
  const auto set = [&](CURLcode code) {
    if (code != CURLE_OK) fail(curl_easy_strerror(code));
  };
  set(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error));
  set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols));
  set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  // An empty list accepts every encoding this libcurl can decode.
  set(curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""));
  set(curl_easy_setopt(c, CURLOPT_USERAGENT, "symlist/" SYMLIST_VERSION));
  set(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectTimeout));
  // An announced length above the cap fails before the body is read.
  set(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(kMaxBodyBytes)));
  set(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchRate));
  set(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer));
  set(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
  set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  // Big receive pieces: fewer calls for a listing of a hundred megabytes.
  set(curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024));
  set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive));
  set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer));

  const CURLcode result = curl_easy_perform(c);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (transfer.thrown) std::rethrow_exception(transfer.thrown);
  if (!transfer.failure.empty()) fail(transfer.failure);
  if (result == CURLE_FILESIZE_EXCEEDED) fail(kTooLarge);
  if (result != CURLE_OK) fail(*error ? error : curl_easy_strerror(result));
  long status = 0;
  set(curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status));
  if (!acceptedStatus(status)) fail(statusFailure(status));
}

std::string redactUrl(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t authority = scheme + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", authority);
  const std::size_t at = url.substr(0, authorityEnd).rfind('@');
  if (at == std::string_view::npos || at < authority) return std::string(url);
  const std::size_t colon = url.substr(0, at).find(':', authority);
  if (colon == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, colon + 1)) + "***" +
         std::string(url.substr(at));
}
