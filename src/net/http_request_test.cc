#include "net/http_request.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "run_binary.h"
#include "test_helpers.h"

namespace {

// The limits of a run, but 5 s to connect.
CHTTPRequest::Limits usual() {
  CHTTPRequest::Limits limits;
  limits.connectTimeout = std::chrono::seconds(5);
  return limits;
}

// usual(), with a rate floor that a test can wait out: `floor` bytes in any
// `window`.
CHTTPRequest::Limits rate(std::int64_t floor,
                          std::chrono::milliseconds window) {
  CHTTPRequest::Limits limits = usual();
  limits.rateFloorBytes = floor;
  limits.rateWindow = window;
  return limits;
}

// Fetches `url` with one request object under `limits`.
std::string fetch(const std::string& url,
                  const CHTTPRequest::Limits& limits = usual()) {
  CHTTPRequest request(limits);
  std::string body;
  request.get(url, [&body](std::string_view piece) { body.append(piece); });
  return body;
}

// The reason of the InternetException that fetching `url` raises.
std::string failureOf(const std::string& url,
                      const CHTTPRequest::Limits& limits = usual()) {
  try {
    fetch(url, limits);
  } catch (const InternetException& e) {
    return e.reason();
  }
  return "<no failure>";
}

// usual() with a cap of `bytes` on the body.
CHTTPRequest::Limits cappedAt(std::int64_t bytes) {
  CHTTPRequest::Limits limits = usual();
  limits.maxBodyBytes = bytes;
  return limits;
}

TEST(HttpRequestTest, DeliversTheWholeBodyAndSendsThePathUnchanged) {
  HttpTestServer server;
  std::string body(3'000'000, 'x');
  body += std::string("\0\r\n\"end\"", 8);
  server.serve("//asp/symbols.asp?exchange=Q&start=0", {200, body});
  EXPECT_EQ(fetch(server.url() + "//asp/symbols.asp?exchange=Q&start=0"), body);
  EXPECT_EQ(server.requests(),
            std::vector<std::string>{"//asp/symbols.asp?exchange=Q&start=0"});
  const std::string headers = server.lastRequestHeaders();
  EXPECT_NE(headers.find("User-Agent: symlist/" SYMLIST_VERSION "\r\n"),
            std::string::npos)
      << headers;
  EXPECT_NE(headers.find("Accept-Encoding: "), std::string::npos) << headers;
}

// The listings of one run share a connection: one TLS handshake, not three.
TEST(HttpRequestTest, OneRequestObjectReusesItsConnection) {
  HttpTestServer server;
  server.serve("/a", {200, "first"});
  server.serve("/b", {200, "second"});
  CHTTPRequest request;
  std::string got;
  for (const char* path : {"/a", "/b", "/a"}) {
    request.get(server.url() + path,
                [&got](std::string_view piece) { got.append(piece); });
  }
  EXPECT_EQ(got, "firstsecondfirst");
  EXPECT_EQ(server.connections(), 1);
}

TEST(HttpRequestTest, FollowsARedirect) {
  HttpTestServer server;
  server.serve("/old", {302, "", Fault::kNone, server.url() + "/new"});
  server.serve("/new", {200, "moved here"});
  EXPECT_EQ(fetch(server.url() + "/old"), "moved here");
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/old", "/new"}));
}

TEST(HttpRequestTest, DecodesACompressedBody) {
  HttpTestServer server;
  const std::string body(500'000, 'z');
  server.serve("/gz", {200, body, Fault::kGzip});
  // A transfer coding besides chunked is undone as a content coding is.
  server.serve("/te-gzip", {200, body, Fault::kTransferGzip});
  server.serve("/te-deflate", {200, body, Fault::kTransferDeflate});
  server.serve("/te-identity", {200, body, Fault::kTransferIdentity});
  // Codings named on two header lines are one list, in their order.
  server.serve("/te-two-lines", {200, body, Fault::kTransferGzipTwoLines});
  EXPECT_TRUE(fetch(server.url() + "/te-two-lines") == body);
  EXPECT_TRUE(fetch(server.url() + "/te-gzip") == body);
  EXPECT_TRUE(fetch(server.url() + "/te-deflate") == body);
  EXPECT_TRUE(fetch(server.url() + "/te-identity") == body);
  EXPECT_TRUE(fetch(server.url() + "/gz") == body);
  EXPECT_NE(
      server.lastRequestHeaders().find("Accept-Encoding: gzip, deflate\r\n"),
      std::string::npos)
      << server.lastRequestHeaders();
}

// An interim answer (1xx) before the real one is no answer of the
// request's: the document that follows it is.
TEST(HttpRequestTest, AnInterimAnswerIsPassedOver) {
  HttpTestServer server;
  server.serve("/hints", {200, "the listing", Fault::kEarlyHints});
  EXPECT_EQ(fetch(server.url() + "/hints"), "the listing");
}

// The rate floor counts what arrived over every hop: a listing that comes at
// 3 KB/s after a redirect whose body came at 3 KB/s, for longer than a
// window of 500 ms, is well above 512 bytes a window, and must not be taken
// for a stall because the count of the new hop starts again from zero.
TEST(HttpRequestTest, TheRateFloorCountsBytesAcrossARedirect) {
  HttpTestServer server;
  server.serve("/old", {302, std::string(1800, 'r'), Fault::kSlow, "/new"});
  const std::string listing(1800, 'L');
  server.serve("/new", {200, listing, Fault::kSlow});
  EXPECT_EQ(
      fetch(server.url() + "/old", rate(512, std::chrono::milliseconds(500))),
      listing);
}

TEST(HttpRequestTest, EmptyBodyIsAnEmptyText) {
  HttpTestServer server;
  server.serve("/empty", {200, ""});
  server.serve("/none", {204, ""});
  EXPECT_EQ(fetch(server.url() + "/empty"), "");
  EXPECT_EQ(fetch(server.url() + "/none"), "");
}

// Every way a request can fail must end in InternetException whose reason
// names the URL and the cause, never in a text that could pass for a listing.
TEST(HttpRequestTest, FailuresNameTheUrlAndTheCause) {
  const std::string listing = std::string(100000, 'L');
  static const struct {
    const char* name;
    Answer answer;
    const char* cause;  // what follows "URL: "
  } kCases[] = {
      {"not found", {404, "<html>no such page</html>"}, "HTTP status 404"},
      {"server error", {500, "oops"}, "HTTP status 500"},
      {"a range nobody asked for", {206, listing}, "HTTP status 206"},
      {"redirect loop",
       {302, "", Fault::kNone, "/loop"},
       "Maximum (5) redirects followed"},
      {"reset mid-body",
       {200, listing, Fault::kResetMidBody},
       "Recv failure: Connection reset by peer"},
      {"short body",
       {200, listing, Fault::kShortBody},
       "transfer closed with 50000 bytes remaining to read"},
      {"chunked body cut short",
       {200, listing, Fault::kChunkedCut},
       "transfer closed with outstanding read data remaining"},
      {"gzip that is not",
       {200, listing, Fault::kFakeGzip},
       "gzip body is corrupt: incorrect header check"},
      // Below a rate floor of 256 bytes in 250 ms.
      {"stalled body",
       {200, listing, Fault::kStall},
       "fewer than 256 bytes received in 250 ms"},
      {"a drip below the rate floor",
       {200, listing, Fault::kDrip},
       "fewer than 256 bytes received in 250 ms"},
      {"announced length above 1 GiB",
       {200, listing, Fault::kHugeLength},
       "body larger than 1 GiB"},
      // The length announced is that of the cut stream, so only the
      // stream itself can tell.
      {"gzip stream cut short",
       {200, listing, Fault::kGzipCut},
       "gzip body cut short: its stream did not end"},
      {"deflate stream cut short",
       {200, listing, Fault::kDeflateCut},
       "deflate body cut short: its stream did not end"},
      // Whole chunks of a cut stream: the chunked coding ends well, the
      // gzip one does not.
      {"a transfer coding cut short",
       {200, listing, Fault::kTransferGzipCut},
       "gzip body cut short: its stream did not end"},
      {"a transfer coding that is not known",
       {200, listing, Fault::kTransferBrotli},
       "unsupported transfer encoding \"br, chunked\""},
      // Only one coding besides chunked is undone.
      {"two transfer codings",
       {200, listing, Fault::kTransferGzipGzip},
       "unsupported transfer encoding \"gzip, gzip, chunked\""},
  };
  // Side by side: the stall waits for the transfer's idle tick, once a
  // second.
  std::vector<std::future<void>> rows;
  for (const auto& c : kCases) {
    rows.push_back(std::async(std::launch::async, [&c] {
      HttpTestServer server;
      server.serve("/loop", c.answer);
      const bool slow =
          c.answer.fault == Fault::kStall || c.answer.fault == Fault::kDrip;
      EXPECT_EQ(
          failureOf(server.url() + "/loop",
                    slow ? rate(256, std::chrono::milliseconds(250)) : usual()),
          server.url() + "/loop: " + c.cause)
          << c.name;
    }));
  }
  for (auto& row : rows) row.get();
}

// Without a cap these would grow memory or time without end. The cap of a
// run is 1 GiB (downloads_test.cc); here 32 MiB, above the 13 MB that the
// bomb announces.
TEST(HttpRequestTest, BodiesPastTheCapFailWhenTheyCrossIt) {
  constexpr std::int64_t kCap = 32 << 20;
  static const struct {
    const char* name;
    Answer answer;
  } kCases[] = {
      {"endless body", {200, std::string(1 << 16, 'E'), Fault::kEndless}},
      {"gzip bomb", {200, "", Fault::kGzipBomb}},
  };
  for (const auto& c : kCases) {
    HttpTestServer server;
    server.serve("/big", c.answer);
    CHTTPRequest request(cappedAt(kCap));
    std::int64_t received = 0;
    try {
      request.get(server.url() + "/big", [&received](std::string_view piece) {
        received += static_cast<std::int64_t>(piece.size());
      });
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const InternetException& e) {
      EXPECT_EQ(e.reason(),
                server.url() + "/big: body larger than 33554432 bytes")
          << c.name;
    }
    EXPECT_LE(received, kCap) << c.name;
    EXPECT_GT(received, kCap - (1 << 20)) << c.name;
  }
}

// A redirect's body is read and dropped, and capped as a document's is:
// one past the cap fails, though it ends and a Location waits.
TEST(HttpRequestTest, ARedirectBodyPastTheCapFails) {
  HttpTestServer server;
  server.serve("/old", {302, std::string(1 << 16, 'R'), Fault::kPastOneGibibyte,
                        "/new"});
  server.serve("/new", {200, "never reached"});
  EXPECT_EQ(failureOf(server.url() + "/old", cappedAt(8 << 20)),
            server.url() + "/old: body larger than 8388608 bytes");
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/old"});
}

// The cap is a size that a body may have, and not one byte more: a
// document, a redirect's body and what a transfer coding unpacks, each of
// the cap less one, the cap, and the cap and one.
TEST(HttpRequestTest, TheCapIsTheLargestBodyTaken) {
  constexpr std::int64_t kCap = 64 << 10;
  static const struct {
    const char* name;
    Fault fault;
    bool redirect;
  } kKinds[] = {
      {"a document", Fault::kNone, false},
      {"a redirect's body", Fault::kNone, true},
      {"a transfer coding's stage", Fault::kTransferGzip, false},
  };
  for (const auto& kind : kKinds) {
    for (const std::int64_t size : {kCap - 1, kCap, kCap + 1}) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size));
      HttpTestServer server;
      const std::string body(static_cast<std::size_t>(size), 'C');
      if (kind.redirect) {
        server.serve("/a", {302, body, kind.fault, "/b"});
        server.serve("/b", {200, "moved"});
      } else {
        server.serve("/a", {200, body, kind.fault});
      }
      const std::string url = server.url() + "/a";
      if (size > kCap) {
        EXPECT_EQ(failureOf(url, cappedAt(kCap)),
                  url + ": body larger than 65536 bytes");
      } else {
        EXPECT_TRUE(fetch(url, cappedAt(kCap)) ==
                    (kind.redirect ? "moved" : body));
      }
    }
  }
}

// Each decoding stage is capped, not only the body at the end: a transfer
// coding that unpacks a content coding of nothing but empty deflate blocks
// (five bytes each, no output) fails once the stage between them passes
// the cap, here 1 MiB instead of 1 GiB.
TEST(HttpRequestTest, WhatATransferCodingUnpacksIsCapped) {
  // A gzip member whose deflate stream is 400,000 empty stored blocks, then
  // an empty final one; its trailer's CRC-32 and length are those of nothing.
  std::string emptyBlocks("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
  for (int i = 0; i < 400'000; ++i) {
    emptyBlocks.append("\x00\x00\x00\xff\xff", 5);
  }
  emptyBlocks.append("\x01\x00\x00\xff\xff", 5);
  emptyBlocks.append(8, '\0');
  HttpTestServer server;
  server.serve("/blocks", {200, emptyBlocks, Fault::kTransferGzipOverGzip});
  CHTTPRequest request;
  std::string body = "untouched";
  EXPECT_NO_THROW(request.get(server.url() + "/blocks",
                              [&body](std::string_view p) { body.append(p); }));
  EXPECT_EQ(body, "untouched");
  try {
    CHTTPRequest(cappedAt(1 << 20))
        .get(server.url() + "/blocks", [](std::string_view) {});
    ADD_FAILURE() << "the stage past the cap was accepted";
  } catch (const InternetException& e) {
    EXPECT_EQ(e.reason(),
              server.url() + "/blocks: body larger than 1048576 bytes");
  }
}

// Each stage is counted once: a body in a transfer coding that fits the cap
// is taken whole, though what the coding unpacks and what the content
// coding gives together pass it.
TEST(HttpRequestTest, EachStageCountsOnceAgainstTheCap) {
  HttpTestServer server;
  const std::string body(700'000, 'T');
  server.serve("/te-gzip", {200, body, Fault::kTransferGzip});
  EXPECT_TRUE(fetch(server.url() + "/te-gzip", cappedAt(1 << 20)) == body);
}

TEST(HttpRequestTest, WhatTheSinkThrowsEndsTheTransferUnchanged) {
  HttpTestServer server;
  server.serve("/a", {200, std::string(1 << 20, 'x')});
  CHTTPRequest request;
  EXPECT_THROW(request.get(server.url() + "/a",
                           [](std::string_view) { throw std::bad_alloc(); }),
               std::bad_alloc);
}

TEST(HttpRequestTest, RedirectLoopStopsAfterFiveRedirects) {
  HttpTestServer server;
  server.serve("/loop", {302, "", Fault::kNone, "/loop"});
  EXPECT_THROW(fetch(server.url() + "/loop"), InternetException);
  EXPECT_EQ(server.requests().size(), 6u);
}

// Sets CURL_CA_BUNDLE to a file holding the test CA while it lives.
class TrustTheTestCa {
 public:
  TrustTheTestCa() { setenv("CURL_CA_BUNDLE", testCaFile(dir_).c_str(), 1); }
  ~TrustTheTestCa() { unsetenv("CURL_CA_BUNDLE"); }

 private:
  TempDir dir_;
};

// An empty CURL_CA_BUNDLE is no setting, as for curl's own tool: the
// system's CAs, which do not know the test CA.
TEST(HttpRequestTest, HttpsIsVerifiedAgainstCurlCaBundle) {
  HttpTestServer tls(true);
  tls.serve("/a", {200, "over TLS"});
  const std::string untrusted =
      tls.url() +
      "/a: SSL certificate problem: unable to get local issuer certificate";
  EXPECT_EQ(failureOf(tls.url() + "/a"), untrusted);
  setenv("CURL_CA_BUNDLE", "", 1);
  EXPECT_EQ(failureOf(tls.url() + "/a"), untrusted);
  unsetenv("CURL_CA_BUNDLE");
  TrustTheTestCa trust;
  EXPECT_EQ(fetch(tls.url() + "/a"), "over TLS");
}

// Once a hop of a redirect chain was https, no later hop may be plain http;
// http to https is an upgrade and is followed.
TEST(HttpRequestTest, RedirectsNeverFallBackFromHttpsToHttp) {
  TrustTheTestCa trust;
  HttpTestServer plain, tls(true);
  plain.serve("/doc", {200, "plain document"});
  tls.serve("/doc", {200, "tls document"});
  plain.serve("/to-tls", {302, "", Fault::kNone, tls.url() + "/doc"});
  tls.serve("/to-plain", {302, "", Fault::kNone, plain.url() + "/doc"});
  plain.serve("/to-tls-to-plain",
              {302, "", Fault::kNone, tls.url() + "/to-plain"});
  tls.serve("/to-tls", {302, "", Fault::kNone, "/doc"});
  const std::string withPassword =
      "http://me:s3cret@" + plain.url().substr(7) + "/doc";
  tls.serve("/to-plain-with-password", {302, "", Fault::kNone, withPassword});
  static const struct {
    const char* name;
    bool startTls;
    const char* path;
    const char* want;  // the body, or the failure after "URL: "
  } kCases[] = {
      {"http to https", false, "/to-tls", "tls document"},
      {"https to https", true, "/to-tls", "tls document"},
      {"https to http", true, "/to-plain",
       "refused a redirect from https to <plain>/doc"},
      {"http to https to http", false, "/to-tls-to-plain",
       "refused a redirect from https to <plain>/doc"},
      // The refused Location is shown without its password.
      {"https to http with a password", true, "/to-plain-with-password",
       "refused a redirect from https to http://me:***@<host>/doc"},
  };
  for (const auto& c : kCases) {
    const std::string url = (c.startTls ? tls.url() : plain.url()) + c.path;
    std::string got;
    try {
      got = fetch(url);
    } catch (const InternetException& e) {
      got = e.reason();
    }
    std::string want = c.want;
    if (want.rfind("refused", 0) == 0) {
      want = url + ": " + want;
      if (want.find("<plain>") != std::string::npos) {
        want.replace(want.find("<plain>"), 7, plain.url());
      } else {
        want.replace(want.find("<host>"), 6, plain.url().substr(7));
      }
    }
    EXPECT_EQ(got, want) << c.name;
  }
  EXPECT_EQ(plain.requests(),
            (std::vector<std::string>{"/to-tls", "/to-tls-to-plain"}));
}

TEST(HttpRequestTest, RefusedConnectionAndOtherSchemesFail) {
  std::string url;
  { url = HttpTestServer().url(); }  // nothing listens there any more
  EXPECT_NE(failureOf(url + "/").find("Couldn't connect to server"),
            std::string::npos);
  EXPECT_EQ(
      failureOf("file:///etc/hostname"),
      "file:///etc/hostname: Protocol \"file\" not supported or disabled in "
      "libcurl");
}

}  // namespace
