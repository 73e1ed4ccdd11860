#include "support/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_server.h"
#include "support/listing_host.h"

namespace {

const std::string kNone;

// Fetches `path` from `host`; with `timeout` seconds for connection and stalls.
std::string fetch(const std::string& host, const std::string& path,
                  unsigned timeout = 5) {
  CHTTPRequest request(host, "");
  vorlan::ManagedPtr<std::string> body =
      request.get(path, kNone, kNone, kNone, kNone, timeout);
  return *body;
}

TEST(ListingUrlTest, HostNameGetsHttpsAndPrefixIsKept) {
  const std::string path = "//asp/symbols.asp?exchange=Q&start=0";
  EXPECT_EQ(listingUrl("listings.example.org", path),
            "https://listings.example.org//asp/symbols.asp?exchange=Q&start=0");
  EXPECT_EQ(listingUrl("http://127.0.0.1:8080", path),
            "http://127.0.0.1:8080//asp/symbols.asp?exchange=Q&start=0");
}

TEST(HttpRequestTest, ReturnsTheWholeBodyAndSendsThePathUnchanged) {
  HttpTestServer server;
  std::string body(300000, 'x');
  body += std::string("\0\r\n\"end\"", 8);
  server.serve("//asp/symbols.asp?exchange=Q&start=0", {200, body});
  EXPECT_EQ(fetch(server.url(), "//asp/symbols.asp?exchange=Q&start=0"), body);
  EXPECT_EQ(server.requests(),
            std::vector<std::string>{"//asp/symbols.asp?exchange=Q&start=0"});
  const std::string headers = server.lastRequestHeaders();
  EXPECT_NE(headers.find("User-Agent: symlist/" SYMLIST_VERSION "\r\n"),
            std::string::npos)
      << headers;
  EXPECT_NE(headers.find("Accept-Encoding: "), std::string::npos) << headers;
}

TEST(HttpRequestTest, FollowsARedirect) {
  HttpTestServer server;
  server.serve("/old", {302, "", Fault::kNone, server.url() + "/new"});
  server.serve("/new", {200, "moved here"});
  EXPECT_EQ(fetch(server.url(), "/old"), "moved here");
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/old", "/new"}));
}

TEST(HttpRequestTest, EmptyBodyIsAnEmptyText) {
  HttpTestServer server;
  server.serve("/empty", {200, ""});
  server.serve("/none", {204, ""});
  EXPECT_EQ(fetch(server.url(), "/empty"), "");
  EXPECT_EQ(fetch(server.url(), "/none"), "");
}

// Every way a request can fail must end in InternetException, never in a
// text that could pass for a listing.
TEST(HttpRequestTest, FailuresRaiseInternetException) {
  const std::string listing = std::string(100000, 'L');
  static const struct {
    const char* name;
    Answer answer;
  } kCases[] = {
      {"not found", {404, "<html>no such page</html>"}},
      {"server error", {500, "oops"}},
      {"redirect loop", {302, "", Fault::kNone, "/loop"}},
      {"reset mid-body", {200, listing, Fault::kResetMidBody}},
      {"short body", {200, listing, Fault::kShortBody}},
      {"chunked body cut short", {200, listing, Fault::kChunkedCut}},
      {"gzip that is not", {200, listing, Fault::kFakeGzip}},
      {"stalled body", {200, listing, Fault::kStall}},
  };
  for (const auto& c : kCases) {
    HttpTestServer server;
    server.serve("/loop", c.answer);
    EXPECT_THROW(fetch(server.url(), "/loop", 1), InternetException) << c.name;
  }
}

TEST(HttpRequestTest, RedirectLoopStopsAfterFiveRedirects) {
  HttpTestServer server;
  server.serve("/loop", {302, "", Fault::kNone, "/loop"});
  EXPECT_THROW(fetch(server.url(), "/loop"), InternetException);
  EXPECT_EQ(server.requests().size(), 6u);
}

TEST(HttpRequestTest, RefusedConnectionRaisesInternetException) {
  std::string url;
  { url = HttpTestServer().url(); }  // nothing listens there any more
  EXPECT_THROW(fetch(url, "/"), InternetException);
}

TEST(HttpRequestTest, OtherSchemesAreRefused) {
  EXPECT_THROW(fetch("file://", "/etc/hostname"), InternetException);
}

}  // namespace
