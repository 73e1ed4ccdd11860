#include "support/http_request.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <new>

#include "support/huge_page_allocator.h"
#include "support/listing_host.h"

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The buffer of the last body released, kept for the next request: filling
// memory that is already mapped is much cheaper than faulting in fresh pages,
// and listings are fetched one after another. Holds no text, only capacity.
std::mutex spareMutex;
std::unique_ptr<std::string> spareBody;

void recycleBody(std::string* body) {
  if (body == nullptr) return;
  body->clear();
  std::lock_guard<std::mutex> lock(spareMutex);
  spareBody.reset(body);
}

std::unique_ptr<std::string> newBody() {
  std::lock_guard<std::mutex> lock(spareMutex);
  if (spareBody) return std::move(spareBody);
  return std::make_unique<std::string>();
}

void dropSpareBody() {
  std::lock_guard<std::mutex> lock(spareMutex);
  spareBody.reset();
}

// Where the body goes while it arrives.
struct Receiver {
  CURL* curl;
  std::string* body;
  bool sized = false;
};

// The most that is reserved up front for an announced body; a larger body
// still arrives whole, it just grows as it comes.
constexpr curl_off_t kMaxReserve = curl_off_t{1} << 30;

// Appends each received piece to the body. Returning less than was given
// makes curl end the transfer with an error.
size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* receiver = static_cast<Receiver*>(target);
  try {
    if (!receiver->sized) {
      // Room for the announced length at once spares a big body its copies
      // while the text grows.
      receiver->sized = true;
      curl_off_t length = -1;
      if (curl_easy_getinfo(receiver->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                            &length) == CURLE_OK &&
          length > 0) {
        std::string& body = *receiver->body;
        const auto wanted =
            static_cast<size_t>(length < kMaxReserve ? length : kMaxReserve);
        // A little headroom lets a recycled buffer serve the next listing,
        // which is seldom exactly as long as this one.
        if (body.capacity() < wanted) body.reserve(wanted + wanted / 16);
        adviseHugePages(body.data(), body.capacity());
      }
    }
    receiver->body->append(data, size * count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return size * count;
}

// Fails the transfer when no byte has arrived for `limit`, from the start of
// the request or from the last byte received.
struct StallWatch {
  std::chrono::steady_clock::duration limit;
  std::chrono::steady_clock::time_point lastProgress;
  curl_off_t lastBytes = 0;
  bool stalled = false;
};

int watchStall(void* target, curl_off_t, curl_off_t received, curl_off_t,
               curl_off_t) {
  auto* watch = static_cast<StallWatch*>(target);
  const auto now = std::chrono::steady_clock::now();
  if (received != watch->lastBytes) {
    watch->lastBytes = received;
    watch->lastProgress = now;
  } else if (now - watch->lastProgress > watch->limit) {
    watch->stalled = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

void check(CURLcode code, const char* what) {
  if (code != CURLE_OK) {
    throw InternetException(std::string(what) + ": " +
                            curl_easy_strerror(code));
  }
}

}  // namespace

CHTTPRequest::CHTTPRequest(const std::string& host, const std::string&)
    : host_(host) {
  initCurlOnce();
}

CHTTPRequest::~CHTTPRequest() { dropSpareBody(); }

vorlan::ManagedPtr<std::string> CHTTPRequest::get(
    const std::string& path, const std::string&, const std::string&,
    const std::string&, const std::string&, unsigned int timeoutSeconds) {
  CurlHandle curl(curl_easy_init());
  if (!curl) throw InternetException("cannot create a transfer");

  std::unique_ptr<std::string> body = newBody();
  char error[CURL_ERROR_SIZE] = "";
  const std::string url = listingUrl(host_, path);
  const long connectTimeout =
      timeoutSeconds ? timeoutSeconds : kDefaultConnectTimeoutSeconds;
  const long stallTimeout =
      timeoutSeconds ? timeoutSeconds : kDefaultStallTimeoutSeconds;
  CURL* c = curl.get();

  check(curl_easy_setopt(c, CURLOPT_URL, url.c_str()), "url");
  check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error), "error buffer");
  check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
  check(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        "redirect protocols");
  check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
  check(curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects), "redirects");
  check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L), "tls");
  check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L), "tls");
  // An empty list accepts every encoding this libcurl can decode.
  check(curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""), "encoding");
  check(curl_easy_setopt(c, CURLOPT_USERAGENT, "symlist/" SYMLIST_VERSION),
        "user agent");
  check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectTimeout),
        "connect time-out");
  StallWatch stall{std::chrono::seconds(stallTimeout),
                   std::chrono::steady_clock::now()};
  check(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchStall), "stall");
  check(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stall), "stall");
  check(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L), "stall");
  check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "signals");
  // Big receive pieces: fewer calls for a listing of a hundred megabytes.
  check(curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024), "buffer");
  check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody), "writer");
  Receiver receiver{c, body.get()};
  check(curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiver), "writer");

  const CURLcode result = curl_easy_perform(c);
  if (stall.stalled) {
    throw InternetException(url + ": no data for " +
                            std::to_string(stallTimeout) + " s");
  }
  if (result != CURLE_OK) {
    throw InternetException(url + ": " +
                            (*error ? error : curl_easy_strerror(result)));
  }
  long status = 0;
  check(curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status), "status");
  if (status < 200 || status > 299) {
    throw InternetException(url + ": HTTP status " + std::to_string(status));
  }
  return vorlan::ManagedPtr<std::string>(body.release(), recycleBody);
}
