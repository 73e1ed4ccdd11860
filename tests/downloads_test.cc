// End to end: every way a download fails. Each row ends with its console
// line, its reason on standard error and status 1, names the URL, and
// leaves the output as it was.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "listings.h"

namespace {

const std::map<std::string, std::string> kGood = {{"good.txt", "AAA BBB\n"}};

// A row whose AMEX listing is answered by `amex` and fails with `cause`.
Case amexFails(const char* name, Answer amex, const std::string& cause) {
  return downloadFails({.name = name,
                        .args = kAll,
                        .files = kGood,
                        .answers = hostAnswers(std::move(amex))},
                       kMiddleFails, "<host>" + kAmexPath + ": " + cause);
}

TEST(DownloadsTest, Failures) {
  const std::string amex = listingOf5000("AMX");
  Case redirectLoop =
      amexFails("redirect loop", Answer(302, "", Fault::kNone, "/loop"),
                "Maximum (5) redirects followed");
  redirectLoop.answers["/loop"] = Answer(302, "", Fault::kNone, "/loop");
  const Case kCases[] = {
      downloadFails(
          {.name = "host does not resolve",
           .args = kAll,
           .files = kGood,
           .source = Source::kUnresolvable},
          kFirstFails,
          "<host>" + kNasdaqPath +
              ": Could not resolve host: listings.symlist-test.invalid"),
      downloadFails({.name = "TLS handshake against a plain-HTTP port",
                     .args = kAll,
                     .files = kGood,
                     .source = Source::kTlsOnPlainPort},
                    kFirstFails,
                    "<host>" + kNasdaqPath +
                        ": the server speaks plain HTTP, not HTTPS (the TLS "
                        "handshake found \"wrong version number\"): try "
                        "http:// instead of https://"),
      amexFails("404", Answer(404, "<html>gone</html>"), "HTTP status 404"),
      amexFails("500", Answer(500, listingOf5000("ERR")), "HTTP status 500"),
      amexFails("206 for a range nobody asked for", Answer(206, amex),
                "HTTP status 206"),
      redirectLoop,
      amexFails("reset mid-body", Answer(200, amex, Fault::kResetMidBody),
                "Recv failure: Connection reset by peer"),
      amexFails("chunked body cut short", Answer(200, amex, Fault::kChunkedCut),
                "transfer closed with outstanding read data remaining"),
      amexFails("body cut short of its length",
                Answer(200, amex, Fault::kShortBody),
                "transfer closed with 96409 bytes remaining to read"),
      amexFails("gzip that is not", Answer(200, amex, Fault::kFakeGzip),
                "gzip body is corrupt: incorrect header check"),
      // Each announces the length of the cut stream: only the stream's end
      // marker can tell.
      amexFails("gzip stream cut short", Answer(200, amex, Fault::kGzipCut),
                "gzip body cut short: its stream did not end"),
      amexFails("deflate stream cut short",
                Answer(200, amex, Fault::kDeflateCut),
                "deflate body cut short: its stream did not end"),
      // A transfer coding besides chunked is decoded like a content coding:
      // a cut stream, or a coding that is not known, is a failed download.
      amexFails("gzip transfer coding cut short",
                Answer(200, amex, Fault::kTransferGzipCut),
                "gzip body cut short: its stream did not end"),
      amexFails("a transfer coding that is not known",
                Answer(200, amex, Fault::kTransferBrotli),
                "unsupported transfer encoding \"br, chunked\""),
      amexFails("announced length above 1 GiB",
                Answer(200, amex, Fault::kHugeLength),
                "body larger than 1 GiB"),
      // The files are read while the listings download, but a failed
      // download is what the user hears of.
      downloadFails(
          {.name = "a download error wins over a missing file",
           .args = {"-nqa", "-o", "out.txt", "good.txt", "missing.txt"},
           .files = kGood,
           .answers = hostAnswers(Answer(500, listingOf5000("ERR")))},
          kMiddleFails, "<host>" + kAmexPath + ": HTTP status 500"),
  };
  for (const Case& c : kCases) runCase(c);
}

// Once a hop of a redirect chain was https, a later one may not be plain
// http; a listing host over https is trusted through CURL_CA_BUNDLE.
TEST(DownloadsTest, Https) {
  const std::map<std::string, Answer> tlsHost = {
      {kNasdaqPath, Answer(200, listingOf5000("NAS"))},
      {kAmexPath, Answer(302, "", Fault::kNone, "<url>/amex")}};
  const Case kCases[] = {
      downloadFails({.name = "a redirect from https to http",
                     .args = kAll,
                     .files = kGood,
                     .source = Source::kTls,
                     .answers = {{"/amex", Answer(200, listingOf5000("AMX"))}},
                     .tlsAnswers = tlsHost},
                    kMiddleFails,
                    "<host>" + kAmexPath +
                        ": refused a redirect from https to <url>/amex"),
      downloadFails(
          {.name = "a redirect from http to https to http",
           .args = kAll,
           .files = kGood,
           .answers = {{kNasdaqPath, Answer(200, listingOf5000("NAS"))},
                       {kAmexPath, Answer(302, "", Fault::kNone, "<tls>/amex")},
                       {"/amex", Answer(200, listingOf5000("AMX"))}},
           .tlsAnswers = {{"/amex",
                           Answer(302, "", Fault::kNone, "<url>/amex")}}},
          kMiddleFails,
          "<host>" + kAmexPath +
              ": refused a redirect from https to <url>/amex"),
      downloadFails({.name = "a certificate from a CA that is not trusted",
                     .args = kAll,
                     .files = kGood,
                     .source = Source::kTls,
                     .tlsAnswers = tlsHost,
                     .trustTestCa = false},
                    kFirstFails,
                    "<host>" + kNasdaqPath +
                        ": SSL certificate problem: unable to get local issuer "
                        "certificate"),
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(DownloadsTest, RefusedConnection) {
  std::string url;
  { url = HttpTestServer().url(); }  // nothing listens there any more
  runCase(downloadFails(
      {.name = "refused connection",
       .args = kAll,
       .files = kGood,
       .source = Source::kListingHostValue,
       .sourceValue = url},
      kFirstFails,
      "" + url + kNasdaqPath + ": Failed to connect to 127.0.0.1 port " +
          url.substr(url.rfind(':') + 1) + ": Couldn't connect to server"));
}

// Without a cap, these grow memory or time until the machine gives out.
// Each moves a gibibyte, so each runs once, over an earlier output, and both
// are slow by nature (the cap itself is tested at 32 MiB in
// http_request_test.cc).
TEST(DownloadsTest, SlowBodiesPastOneGibibyte) {
  Case endless = amexFails(
      "endless body", Answer(200, std::string(1 << 16, 'x'), Fault::kEndless),
      "body larger than 1 GiB");
  Case bomb = amexFails("gzip bomb", Answer(200, "", Fault::kGzipBomb),
                        "body larger than 1 GiB");
  for (Case* c : {&endless, &bomb}) {
    c->outputBefore = kEarlierOutput;
    runCase(*c);
  }
}

// --max-time bounds the downloads as a whole: a listing that drips (a byte
// each 100 ms) fails the run once the time is up, after the listing before
// it arrived well, the old output kept; the reason says how long it
// waited. Time enough lets the run end well.
TEST(DownloadsTest, MaxTimeBoundsTheDownloadsAsAWhole) {
  Case drip = amexFails("a drip past --max-time 0.3",
                        Answer(200, listingOf5000("AMX"), Fault::kDrip),
                        "the downloads did not end within 300 ms (--max-time)");
  drip.args = {"--max-time", "0.3", "-nqa", "-o", "out.txt", "good.txt"};
  drip.outputBefore = kEarlierOutput;
  runCase(drip);
  runCase({.name = "time enough",
           .args = {"--max-time=30", "-q", "-o", "out.txt"},
           .answers = {{kNasdaqPath, Answer(200, listing({"AAA", "BBB"}))}},
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput = "AAA BBB "});
}

// A transfer that goes silent, or drips below 1024 bytes a minute, fails
// once the 60 second rate window has passed. The two rows run side by side.
TEST(DownloadsTest, SlowDownloads) {
  Case stall =
      amexFails("body stalls", Answer(200, listingOf5000("AMX"), Fault::kStall),
                "fewer than 1024 bytes received in 60 s");
  Case drip =
      amexFails("body drips", Answer(200, listingOf5000("AMX"), Fault::kDrip),
                "fewer than 1024 bytes received in 60 s");
  std::vector<std::future<void>> rows;
  for (Case* c : {&stall, &drip}) {
    c->outputBefore = kEarlierOutput;
    rows.push_back(std::async(std::launch::async, [c] { runCase(*c); }));
  }
  for (auto& row : rows) row.get();
}

}  // namespace

namespace {

// Out of memory while a listing downloads: a download error that says so
// and names the listing, the old output kept. Ten million one-byte symbols
// need some 90 MB of address space; symlist starts within 35 MB.
TEST(DownloadsTest, OutOfMemoryWhileDownloading) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  std::string many = "\"h\",\"1\"\n\"h\",\"2\"\n";
  many.reserve(80'000'100);
  for (int i = 0; i < 10'000'000; ++i) many += "\"x\",\"A\"\n";
  runCase(downloadFails({.name = "ten million symbols in 60 MB",
                         .args = {"-q", "-o", "out.txt"},
                         .answers = {{kNasdaqPath, Answer(200, many)}},
                         .options = {.memoryLimitKb = 60'000},
                         .outputBefore = kEarlierOutput},
                        kFirstFails,
                        "out of memory while downloading the NASDAQ listing"));
}

}  // namespace
