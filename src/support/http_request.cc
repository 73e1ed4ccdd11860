#include "support/http_request.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "support/content_decoder.h"
#include "support/text.h"

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

bool isHttps(std::string_view url) { return startsWithNoCase(url, "https://"); }

// The state of one request, across every hop of its redirects, shared with
// curl's callbacks.
struct Transfer {
  CURL* curl = nullptr;
  const CHTTPRequest::Sink* sink = nullptr;
  // The most that the body, a decoding stage's output or a redirect's body
  // may hold, and the failure past it.
  std::int64_t maxBody = 0;
  std::string tooLarge;
  std::string failure;        // why a callback ended the transfer
  std::exception_ptr thrown;  // what the sink threw

  // The answer of the current hop.
  std::string encoding;          // its Content-Encoding, if any
  std::string transferEncoding;  // its Transfer-Encoding, if any
  bool statusChecked = false;
  bool redirect = false;  // a 3xx: its body is read and dropped
  // The body as it came (after curl undid the chunked coding) goes to
  // `transferDecoder` when the answer has another transfer coding, whose
  // output goes to `decoder`; else straight to `decoder`.
  std::unique_ptr<ContentDecoder> transferDecoder;
  std::unique_ptr<ContentDecoder> decoder;
  std::int64_t hopBytes = 0;
  std::int64_t transferBytes = 0;  // out of the transfer decoder

  // Counted over every hop: the rate floor's samples of (time, bytes
  // received) covering the window, and the bytes received in all.
  std::int64_t received = 0;
  Clock::duration window;
  Clock::time_point start;
  std::deque<std::pair<Clock::time_point, std::int64_t>> samples;
  std::int64_t bodyBytes = 0;  // of the document, after decoding

  void startHop() {
    encoding.clear();
    transferEncoding.clear();
    statusChecked = false;
    redirect = false;
    transferDecoder.reset();
    decoder.reset();
    hopBytes = 0;
    transferBytes = 0;
  }
};

std::string statusFailure(long status) {
  return "HTTP status " + std::to_string(status);
}

bool acceptedStatus(long status) {
  return status >= 200 && status <= 299 && status != 206;
}

bool redirectStatus(long status) { return status >= 300 && status <= 399; }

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

// Notes the Content-Encoding and Transfer-Encoding of each answer; a status
// line starts a new one (an interim 1xx answer comes before the real one).
size_t onHeader(char* data, size_t size, size_t count, void* target) {
  auto* transfer = static_cast<Transfer*>(target);
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    transfer->encoding.clear();
    transfer->transferEncoding.clear();
  } else {
    noteHeader(line, "content-encoding:", transfer->encoding);
    noteHeader(line, "transfer-encoding:", transfer->transferEncoding);
  }
  return bytes;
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

// The failure of a body larger than `maxBody` bytes.
std::string tooLarge(std::int64_t maxBody) {
  constexpr std::int64_t kGiB = std::int64_t{1} << 30;
  return "body larger than " + (maxBody % kGiB == 0
                                    ? std::to_string(maxBody / kGiB) + " GiB"
                                    : std::to_string(maxBody) + " bytes");
}

// Adds `piece` to the bytes `count`ed so far. Throws ContentDecodingError
// once they pass the transfer's cap.
void countTowardsCap(const Transfer& transfer, std::int64_t& count,
                     std::string_view piece) {
  count += static_cast<std::int64_t>(piece.size());
  if (count > transfer.maxBody) throw ContentDecodingError(transfer.tooLarge);
}

// Hands each received piece, decoded, to the sink; a redirect's body is
// dropped. Returning less than was given makes curl end the transfer with
// an error.
size_t receive(char* data, size_t size, size_t count, void* target) {
  auto* transfer = static_cast<Transfer*>(target);
  const size_t bytes = size * count;
  transfer->received += static_cast<std::int64_t>(bytes);
  transfer->hopBytes += static_cast<std::int64_t>(bytes);
  try {
    if (!transfer->statusChecked) {
      // A body that is not the document (an error page) never reaches the
      // sink.
      transfer->statusChecked = true;
      long status = 0;
      curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
      if (redirectStatus(status)) {
        transfer->redirect = true;
      } else if (!acceptedStatus(status)) {
        transfer->failure = statusFailure(status);
        return 0;
      } else {
        transfer->decoder = std::make_unique<ContentDecoder>(
            transfer->encoding, [transfer](std::string_view piece) {
              countTowardsCap(*transfer, transfer->bodyBytes, piece);
              (*transfer->sink)(piece);
            });
        const std::string coding = transferCoding(transfer->transferEncoding);
        if (!coding.empty()) {
          // What the transfer coding hides counts against the cap too.
          transfer->transferDecoder = std::make_unique<ContentDecoder>(
              coding, [transfer](std::string_view piece) {
                countTowardsCap(*transfer, transfer->transferBytes, piece);
                transfer->decoder->feed(piece);
              });
        }
      }
    }
    if (transfer->redirect) {
      if (transfer->hopBytes > transfer->maxBody) {
        transfer->failure = transfer->tooLarge;
        return 0;
      }
      return bytes;
    }
    const std::string_view piece(data, bytes);
    if (transfer->transferDecoder) {
      transfer->transferDecoder->feed(piece);
    } else {
      transfer->decoder->feed(piece);
    }
  } catch (const ContentDecodingError& e) {
    transfer->failure = e.reason();
    return 0;
  } catch (...) {
    transfer->thrown = std::current_exception();
    return 0;
  }
  return bytes;
}

// Fails the transfer when fewer than kRateFloorBytes arrived in the last
// window, counted from the start of the request over all its hops.
int watchRate(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(target);
  const Clock::time_point now = Clock::now();
  const std::int64_t received = transfer->received;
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
                       unsigned timeoutSeconds, std::int64_t maxBodyBytes) {
  const std::string shown = redactUrl(url);
  const auto fail = [&shown](const std::string& why) {
    throw InternetException(shown + ": " + why);
  };
  if (!curl_->handle) {
    curl_->handle.reset(curl_easy_init());
    if (!curl_->handle) fail("cannot start a transfer");
  }
  CURL* c = curl_->handle.get();

  const long connectTimeout =
      timeoutSeconds ? timeoutSeconds : kDefaultConnectTimeoutSeconds;
  const unsigned window =
      timeoutSeconds ? timeoutSeconds : kDefaultRateWindowSeconds;
  Transfer transfer;
  transfer.curl = c;
  transfer.sink = &sink;
  transfer.maxBody = maxBodyBytes;
  transfer.tooLarge = tooLarge(maxBodyBytes);
  transfer.window = std::chrono::seconds(window);
  transfer.start = Clock::now();
  // A CA file for a private CA or a company proxy, as curl's own tool takes.
  const char* caBundle = std::getenv("CURL_CA_BUNDLE");

  // Redirects are followed here rather than by curl, so that each hop is
  // checked: once any hop was https, no later one may be plain http.
  std::string hop = url;
  bool sawHttps = false;
  for (long redirects = 0;; ++redirects) {
    sawHttps = sawHttps || isHttps(hop);
    transfer.startHop();
    // A reset keeps the open connections, so the next listing from the same
    // host skips the connection and TLS handshake.
    curl_easy_reset(c);
    char error[CURL_ERROR_SIZE] = "";
    const auto set = [&](CURLcode code) {
      if (code != CURLE_OK) fail(curl_easy_strerror(code));
    };
    set(curl_easy_setopt(c, CURLOPT_URL, hop.c_str()));
    set(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error));
    set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
    if (caBundle != nullptr && *caBundle != '\0') {
      set(curl_easy_setopt(c, CURLOPT_CAINFO, caBundle));
    }
    // Bodies are decoded here, so that a compressed stream cut short fails.
    set(curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate"));
    set(curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L));
    set(curl_easy_setopt(c, CURLOPT_USERAGENT, "symlist/" SYMLIST_VERSION));
    set(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectTimeout));
    // An announced length above the cap fails before the body is read.
    set(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(maxBodyBytes)));
    set(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchRate));
    set(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer));
    set(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    // Big receive pieces: fewer calls for a listing of a hundred megabytes.
    set(curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024));
    set(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader));
    set(curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer));
    set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive));
    set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer));

    const CURLcode result = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (transfer.thrown) std::rethrow_exception(transfer.thrown);
    if (!transfer.failure.empty()) fail(transfer.failure);
    if (result == CURLE_FILESIZE_EXCEEDED) fail(transfer.tooLarge);
    if (result != CURLE_OK) fail(*error ? error : curl_easy_strerror(result));
    long status = 0;
    set(curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status));
    char* location = nullptr;
    if (redirectStatus(status)) {
      set(curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location));
    }
    if (location != nullptr) {
      if (redirects == kMaxRedirects) {
        fail("Maximum (" + std::to_string(kMaxRedirects) +
             ") redirects followed");
      }
      if (sawHttps && !isHttps(location)) {
        fail("refused a redirect from https to " + redactUrl(location));
      }
      hop = location;
      continue;
    }
    if (!acceptedStatus(status)) fail(statusFailure(status));
    try {
      if (transfer.transferDecoder) transfer.transferDecoder->finish();
      if (transfer.decoder) transfer.decoder->finish();
      // An empty body never reached receive(): it still must decode.
      if (!transfer.statusChecked) {
        const std::string coding = transferCoding(transfer.transferEncoding);
        if (!coding.empty()) {
          ContentDecoder(coding, [](std::string_view) {}).finish();
        }
        ContentDecoder(transfer.encoding, [](std::string_view) {}).finish();
      }
    } catch (const ContentDecodingError& e) {
      fail(e.reason());
    }
    return;
  }
}
