/*
 * Runs CHTTPRequest against an HttpTestServer that a test starts for itself and loads through
 * serve() with the answers, some with a fault, it wants back. fetch() joins the pieces of a body
 * into one text, and failureOf() turns an InternetException into its reason so that a test can
 * compare it. Tests that watch one object over several requests, count bytes or throw from the
 * sink call get() themselves. The last test checks redactUrl() on plain strings, without a server.
 */
#include "support/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_server.h"

namespace {

// Fetches `url` with one request object; `timeout` seconds for the
// connection and the rate window.
std::string fetch(const std::string& url, unsigned timeout = 5) {
  CHTTPRequest request;
  std::string body;
  request.get(
      url, [&body](std::string_view piece) { body.append(piece); }, timeout);
  return body;
}

// The reason of the InternetException that fetching `url` raises.
std::string failureOf(const std::string& url, unsigned timeout = 5) {
  try {
    fetch(url, timeout);
  } catch (const InternetException& e) {
    return e.reason();
  }
  // Equals no expected reason, so a request that wrongly succeeds fails the comparison. An
  // exception of another type passes through and fails the test.
  return "<no failure>";
}

TEST(HttpRequestTest, DeliversTheWholeBodyAndSendsThePathUnchanged) {
  HttpTestServer server;
  std::string body(3'000'000, 'x');
  // The length 8 is needed: without it the constructor would stop at the leading NUL and add
  // nothing.
  body += std::string("\0\r\n\"end\"", 8);
  // The path begins with two slashes; a client that tidied them into one would change the request
  // compared below.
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
  // fetch() would not do here: it makes a new object, and with it a new connection, per call.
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

TEST(HttpRequestTest, EmptyBodyIsAnEmptyText) {
  HttpTestServer server;
  server.serve("/empty", {200, ""});
  // 204 carries no body but lies within 200-299, so it counts as success.
  server.serve("/none", {204, ""});
  EXPECT_EQ(fetch(server.url() + "/empty"), "");
  EXPECT_EQ(fetch(server.url() + "/none"), "");
}

// Every way a request can fail must end in InternetException whose reason
// names the URL and the cause, never in a text that could pass for a listing.
TEST(HttpRequestTest, FailuresNameTheUrlAndTheCause) {
  // The short body case depends on this length: 50000 bytes remaining means that half of the
  // 100000 had arrived.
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
       "Error while processing content unencoding: incorrect header check"},
      {"stalled body",
       {200, listing, Fault::kStall},
       "fewer than 1024 bytes received in 1 s"},
      {"a drip below the rate floor",
       {200, listing, Fault::kDrip},
       "fewer than 1024 bytes received in 1 s"},
      {"announced length above 1 GiB",
       {200, listing, Fault::kHugeLength},
       "body larger than 1 GiB"},
  };
  for (const auto& c : kCases) {
    HttpTestServer server;
    // Each case is served at /loop so that the redirect case, whose target is /loop, comes back to
    // itself.
    server.serve("/loop", c.answer);
    // The timeout of 1 makes the rate window one second, which ends the stalled and dripping cases
    // soon and appears in their reason as "1 s".
    EXPECT_EQ(failureOf(server.url() + "/loop", 1),
              server.url() + "/loop: " + c.cause)
        << c.name;
  }
}

// Without a cap these would grow memory or time without end.
TEST(HttpRequestTest, BodiesPastOneGibibyteFailWhenTheyCrossIt) {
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
    CHTTPRequest request;
    std::int64_t received = 0;
    try {
      request.get(server.url() + "/big", [&received](std::string_view piece) {
        // Only counts, since keeping the pieces would take a gibibyte of memory.
        received += static_cast<std::int64_t>(piece.size());
      });
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const InternetException& e) {
      EXPECT_EQ(e.reason(), server.url() + "/big: body larger than 1 GiB")
          << c.name;
    }
    // The sink may get 1073741824 bytes at most and must get more than 1072693248: the limit may
    // neither let excess through nor strike a mebibyte early.
    EXPECT_LE(received, CHTTPRequest::kMaxBodyBytes) << c.name;
    EXPECT_GT(received, CHTTPRequest::kMaxBodyBytes - (1 << 20)) << c.name;
  }
}

TEST(HttpRequestTest, WhatTheSinkThrowsEndsTheTransferUnchanged) {
  HttpTestServer server;
  server.serve("/a", {200, std::string(1 << 20, 'x')});
  CHTTPRequest request;
  // std::bad_alloc must arrive as itself, not turned into an InternetException.
  EXPECT_THROW(request.get(server.url() + "/a",
                           [](std::string_view) { throw std::bad_alloc(); }),
               std::bad_alloc);
}

TEST(HttpRequestTest, RedirectLoopStopsAfterFiveRedirects) {
  HttpTestServer server;
  server.serve("/loop", {302, "", Fault::kNone, "/loop"});
  EXPECT_THROW(fetch(server.url() + "/loop"), InternetException);
  // The first request and five followed redirects make 6; the sixth answer redirects again and is
  // not followed.
  EXPECT_EQ(server.requests().size(), 6u);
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

TEST(RedactUrlTest, HidesThePasswordOnly) {
  // What is hidden runs from the first colon after the user name to the @, so a:b:c@h becomes
  // a:***@h. A colon or @ in the path, or a port without an @, stays.
  static const struct {
    const char* url;
    const char* want;
  } kCases[] = {
      {"http://user:secret@h:80/p", "http://user:***@h:80/p"},
      {"https://user@h/p", "https://user@h/p"},
      {"http://h/p@q:r", "http://h/p@q:r"},
      {"http://a:b:c@h", "http://a:***@h"},
      {"h:8080", "h:8080"},
  };
  for (const auto& c : kCases) EXPECT_EQ(redactUrl(c.url), c.want) << c.url;
}

}  // namespace
