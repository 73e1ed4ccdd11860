// Every way a run can fail, end to end. Each row names its fault and ends
// with its console line, its reason on stderr and its exit status, and
// never harms the output file: an existing one keeps its bytes, a missing one
// is not created, and no temporary file is left in the directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixtures.h"
#include "http_test_server.h"
#include "listings.h"
#include "output/first_occurrences.h"
#include "run_binary.h"
#include "test_helpers.h"

namespace {

const std::string kExisting = "the output of an earlier run";

// A listing of 5000 symbols that start with `prefix`.
std::string listing(const std::string& prefix) {
  std::vector<std::string> symbols;
  for (int i = 0; i < 5000; ++i) symbols.push_back(prefix + std::to_string(i));
  return ::listing(symbols);
}

std::map<std::string, Answer> hostAnswers(Answer amex) {
  return {{kNasdaqPath, Answer(200, listing("NAS"))},
          {kAmexPath, std::move(amex)},
          {kNysePath, Answer(200, listing("NYS"))}};
}

// The AMEX listing redirects to a page that redirects to itself.
std::map<std::string, Answer> redirectLoop() {
  std::map<std::string, Answer> answers =
      hostAnswers(Answer(302, "", Fault::kNone, "/loop"));
  answers["/loop"] = Answer(302, "", Fault::kNone, "/loop");
  return answers;
}

std::map<std::string, Answer> directoryAnswers(Answer other) {
  return {{kNasdaqListedPath, Answer(200, nasdaqListed())},
          {kOtherListedPath, std::move(other)}};
}

// Where the listings come from. <url> is the test server's URL.
enum class Host {
  kServer,          // SYMLIST_LISTING_HOST=<url>
  kDirectory,       // SYMLIST_SYMBOL_DIRECTORY=<url>/SymDir
  kUnresolvable,    // a name that never resolves
  kTlsOnPlainPort,  // https to the plain-HTTP server
  kValue,           // SYMLIST_LISTING_HOST=`hostValue`, <url> replaced
  kTls,             // SYMLIST_LISTING_HOST=<tls>, the TLS server's URL
};

struct FaultCase {
  const char* fault;
  std::vector<std::string> args;
  std::string wantOut;  // stdout after the banner; <help> is the help text
  std::string wantErr;  // <host> is the source's URL, <url> the server's
  int wantStatus = 1;
  Host host = Host::kServer;
  std::map<std::string, Answer> answers =
      hostAnswers(Answer(200, listing("AMX")));
  // Served by a second server, over TLS. In both maps, <url> and <tls> in a
  // Location stand for the two servers' URLs.
  std::map<std::string, Answer> tlsAnswers = {};
  bool trustTestCa = true;  // CURL_CA_BUNDLE names the test CA
  std::string hostValue = "";
  RunOptions options = {};
  // Makes more files in the run directory.
  std::function<void(const TempDir&)> setup = nullptr;
  // Checks more of the run directory afterwards.
  std::function<void(const TempDir&)> check = nullptr;
  bool once = false;        // only with an existing output file
  bool noRequests = false;  // the server is never asked
  // The output is written in place: the run directory takes no new file
  // (mode 0555) but out.txt may be written (0666), and symlist runs as a
  // user that the permissions bind. Implies `once`.
  bool inPlace = false;
};

const std::vector<std::string> kAll = {"-nqa", "-o", "out.txt", "good.txt"};
const char kMiddleFails[] =
    "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
    "Symbols downloading error\n";
const char kFirstFails[] =
    "Downoading NASDAQ symbols...\nSymbols downloading error\n";

// `reason` without the parts that vary from run to run: connection times and
// the TLS library's version.
std::string withoutVaryingParts(const std::string& reason) {
  static const boost::regex kVarying(" after [0-9]+ ms| OpenSSL/[0-9.]+:");
  return boost::regex_replace(reason, kVarying, "");
}

// Runs `c` once with an output file already in place and once without.
void runFault(const FaultCase& c) {
  if (c.inPlace && !canDropPrivileges()) {
    GTEST_SKIP() << c.fault << ": cannot drop privileges";
  }
  for (bool existing : {true, false}) {
    if ((c.once || c.inPlace) && !existing) continue;
    SCOPED_TRACE(std::string(c.fault) +
                 (existing ? ", output exists" : ", no output"));
    HttpTestServer server, tls(true);
    const auto serve = [&](HttpTestServer& to,
                           const std::map<std::string, Answer>& answers) {
      for (auto [target, answer] : answers) {
        answer.location =
            replaceAll(replaceAll(answer.location, "<url>", server.url()),
                       "<tls>", tls.url());
        to.serve(target, answer);
      }
    };
    serve(server, c.answers);
    serve(tls, c.tlsAnswers);
    std::string host = server.url();
    if (c.host == Host::kUnresolvable) {
      host = "http://listings.symlist-test.invalid";
    } else if (c.host == Host::kTlsOnPlainPort) {
      host = "https://127.0.0.1:" + std::to_string(server.port());
    } else if (c.host == Host::kDirectory) {
      host = server.url() + "/SymDir";
    } else if (c.host == Host::kValue) {
      host = replaceAll(c.hostValue, "<url>", server.url());
    } else if (c.host == Host::kTls) {
      host = tls.url();
    }
    TempDir caDir;
    RunOptions options = c.options;
    if (c.trustTestCa) options.env["CURL_CA_BUNDLE"] = testCaFile(caDir);
    options.env[c.host == Host::kDirectory ? "SYMLIST_SYMBOL_DIRECTORY"
                                           : "SYMLIST_LISTING_HOST"] = host;
    TempDir dir;
    writeFile(dir.file("good.txt"), "AAA BBB\n");
    writeFile(dir.file("good2.txt"), "CCC\n");
    std::filesystem::create_directory(dir.file("subdir"));
    if (c.setup) c.setup(dir);
    if (existing) writeFile(dir.file("out.txt"), kExisting);
    if (c.inPlace) options = inPlaceOptions(dir, "out.txt", options);
    const std::vector<std::string> before = listDir(dir.path());

    const RunResult run = runSymlist(c.args, dir.path(), options);
    chmod(dir.path().c_str(), 0700);
    const std::string err = withoutVaryingParts(run.err);
    EXPECT_EQ(run.out,
              kBanner + replaceAll(c.wantOut, "<help>", helpFor(host)));
    EXPECT_EQ(err, replaceAll(replaceAll(replaceAll(c.wantErr, "<host>", host),
                                         "<url>", server.url()),
                              "<tls>", tls.url()));
    EXPECT_EQ(run.status, c.wantStatus);
    EXPECT_EQ(readFile(dir.file("out.txt")), existing ? kExisting : "<absent>");
    EXPECT_EQ(listDir(dir.path()), before);
    if (c.check) c.check(dir);
    if (c.noRequests) {
      EXPECT_EQ(server.requests(), std::vector<std::string>{});
    }
  }
}

TEST(FaultMatrixTest, Downloads) {
  const FaultCase kCases[] = {
      {.fault = "host does not resolve",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: <host>" + kNasdaqPath +
                  ": Could not resolve host: listings.symlist-test.invalid\n",
       .host = Host::kUnresolvable},
      {.fault = "TLS handshake against a plain-HTTP port",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: <host>" + kNasdaqPath +
                  ": error:0A00010B:SSL routines::wrong version number\n",
       .host = Host::kTlsOnPlainPort},
      {.fault = "404",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 404\n",
       .answers = hostAnswers(Answer(404, "<html>gone</html>"))},
      {.fault = "500",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 500\n",
       .answers = hostAnswers(Answer(500, listing("ERR")))},
      {.fault = "206 for a range nobody asked for",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 206\n",
       .answers = hostAnswers(Answer(206, listing("AMX")))},
      {.fault = "redirect loop",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr =
           "symlist: <host>" + kAmexPath + ": Maximum (5) redirects followed\n",
       .answers = redirectLoop()},
      {.fault = "reset mid-body",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": Recv failure: Connection reset by peer\n",
       .answers =
           hostAnswers(Answer(200, listing("AMX"), Fault::kResetMidBody))},
      {.fault = "chunked body cut short",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": transfer closed with outstanding read data remaining\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kChunkedCut))},
      {.fault = "body cut short of its length",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": transfer closed with 96409 bytes remaining to read\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kShortBody))},
      {.fault = "gzip that is not",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": gzip body is corrupt: incorrect header check\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kFakeGzip))},
      // Each announces the length of the cut stream: only the stream's end
      // marker can tell.
      {.fault = "gzip stream cut short",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": gzip body cut short: its stream did not end\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kGzipCut))},
      {.fault = "deflate stream cut short",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": deflate body cut short: its stream did not end\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kDeflateCut))},
      // A transfer coding besides chunked is decoded like a content coding:
      // a cut stream, or a coding that is not known, is a failed download.
      {.fault = "gzip transfer coding cut short",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": gzip body cut short: its stream did not end\n",
       .answers =
           hostAnswers(Answer(200, listing("AMX"), Fault::kTransferGzipCut))},
      {.fault = "a transfer coding that is not known",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": unsupported transfer encoding \"br, chunked\"\n",
       .answers =
           hostAnswers(Answer(200, listing("AMX"), Fault::kTransferBrotli))},
      {.fault = "announced length above 1 GiB",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": body larger than 1 GiB\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kHugeLength))},
      // The files are read while the listings download, but a failed
      // download is what the user hears of.
      {.fault = "a download error wins over a missing file",
       .args = {"-nqa", "-o", "out.txt", "good.txt", "missing.txt"},
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 500\n",
       .answers = hostAnswers(Answer(500, listing("ERR")))},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// Once a hop of a redirect chain was https, a later one may not be plain
// http; a listing host over https is trusted through CURL_CA_BUNDLE.
TEST(FaultMatrixTest, Https) {
  const std::map<std::string, Answer> tlsHost = {
      {kNasdaqPath, Answer(200, listing("NAS"))},
      {kAmexPath, Answer(302, "", Fault::kNone, "<url>/amex")}};
  const FaultCase kCases[] = {
      {.fault = "a redirect from https to http",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": refused a redirect from https to <url>/amex\n",
       .host = Host::kTls,
       .answers = {{"/amex", Answer(200, listing("AMX"))}},
       .tlsAnswers = tlsHost},
      {.fault = "a redirect from http to https to http",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": refused a redirect from https to <url>/amex\n",
       .answers = {{kNasdaqPath, Answer(200, listing("NAS"))},
                   {kAmexPath, Answer(302, "", Fault::kNone, "<tls>/amex")},
                   {"/amex", Answer(200, listing("AMX"))}},
       .tlsAnswers = {{"/amex", Answer(302, "", Fault::kNone, "<url>/amex")}}},
      {.fault = "a certificate from a CA that is not trusted",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: <host>" + kNasdaqPath +
                  ": SSL certificate problem: unable to get local issuer "
                  "certificate\n",
       .host = Host::kTls,
       .tlsAnswers = tlsHost,
       .trustTestCa = false},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// The listing format has three exchanges and no ETF mark: asking a listing
// host for more fails before any request, and before any file is read.
TEST(FaultMatrixTest, WhatAListingHostCannotServe) {
  // `shown` is how the reason names the option that `words` give.
  const auto refused = [](const std::string& shown,
                          const std::vector<std::string>& words,
                          const char* why) {
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"-o", "out.txt", "good.txt", "missing.txt"});
    return FaultCase{.fault = "refused",
                     .args = args,
                     .wantOut = "Symbols downloading error\n",
                     .wantErr = "symlist: " + shown + ": " + why +
                                " (SYMLIST_LISTING_HOST is set)\n",
                     .noRequests = true};
  };
  const FaultCase kCases[] = {
      refused("--arca", {"--arca"},
              "NYSE Arca is not served by a listing host"),
      refused("--cboe", {"--cboe"}, "Cboe BZX is not served by a listing host"),
      refused("--iex", {"--iex"}, "IEX is not served by a listing host"),
      refused("--excludeetfs", {"--excludeetfs"},
              "a listing host's listings do not mark ETFs"),
      refused("--types", {"--types", "common"},
              "a listing host's listings do not mark security types"),
      refused("--rewrite cqs", {"--rewrite", "cqs"},
              "a listing host's listings carry the listing notation alone"),
      refused("--rewrite nasdaq", {"--rewrite=nasdaq"},
              "a listing host's listings carry the listing notation alone"),
  };
  for (const FaultCase& c : kCases) runFault(c);
}

TEST(FaultMatrixTest, RefusedConnection) {
  TempDir dir;
  std::string url;
  { url = HttpTestServer().url(); }  // nothing listens there any more
  const RunResult run =
      runSymlist(kAll, dir.path(), {.env = {{"SYMLIST_LISTING_HOST", url}}});
  EXPECT_EQ(run.out, kBanner + kFirstFails);
  EXPECT_EQ(withoutVaryingParts(run.err),
            "symlist: " + url + kNasdaqPath +
                ": Failed to connect to 127.0.0.1 port " +
                url.substr(url.rfind(':') + 1) +
                ": Couldn't connect to server\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
}

// Without a cap, these grow memory or time until the machine gives out.
TEST(FaultMatrixTest, BodiesPastOneGibibyte) {
  const FaultCase kCases[] = {
      {.fault = "endless body",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": body larger than 1 GiB\n",
       .answers =
           hostAnswers(Answer(200, std::string(1 << 16, 'x'), Fault::kEndless)),
       .once = true},
      {.fault = "gzip bomb",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": body larger than 1 GiB\n",
       .answers = hostAnswers(Answer(200, "", Fault::kGzipBomb)),
       .once = true},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

TEST(FaultMatrixTest, ListingSourceSettings) {
  const FaultCase kCases[] = {
      {.fault = "a fragment in the listing host",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: SYMLIST_LISTING_HOST: a query or fragment ('?', "
                  "'#') is not allowed in the value\n",
       .host = Host::kValue,
       .hostValue = "<url>#frag"},
      {.fault = "a URL in a query of a host name",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: SYMLIST_LISTING_HOST: a query or fragment ('?', "
                  "'#') is not allowed in the value\n",
       .host = Host::kValue,
       .hostValue = "127.0.0.1:1/x?u=http://y"},
      {.fault = "a blank in the listing host",
       .args = kAll,
       .wantOut = kFirstFails,
       .wantErr = "symlist: SYMLIST_LISTING_HOST: blanks and control "
                  "characters are not allowed in the value\n",
       .host = Host::kValue,
       .hostValue = "<url> x"},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// A password in a source setting never reaches the console: not in the help
// text, not after a command-line error, not in a download's reason; with or
// without a scheme, and with a '/' inside it.
TEST(FaultMatrixTest, PasswordsAreNeverShown) {
  HttpTestServer server;
  server.serve(kNasdaqPath, Answer(404, ""));
  server.serve(kNasdaqListedPath, Answer(404, ""));
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  static const struct {
    const char* setting;
    std::string value;
    std::string shown;  // in the help text
  } kValues[] = {
      {"SYMLIST_LISTING_HOST", "http://me:s3cret@" + hostPort,
       "http://me:***@" + hostPort},
      {"SYMLIST_LISTING_HOST", "me:s3cret@" + hostPort, "me:***@" + hostPort},
      {"SYMLIST_LISTING_HOST", "http://me:s3c/ret@" + hostPort,
       "http://me:***@" + hostPort},
      {"SYMLIST_SYMBOL_DIRECTORY", "http://me:s3cret@" + hostPort + "/SymDir",
       hostPort},
      {"SYMLIST_SYMBOL_DIRECTORY", "http://me:s3c/ret@" + hostPort + "/SymDir",
       hostPort},
      // A '?' or '#' in the password: the value is refused (it would hold a
      // query or a fragment), and never shown.
      {"SYMLIST_LISTING_HOST", "http://me:s3c?ret@" + hostPort,
       "http://me:***@" + hostPort},
      {"SYMLIST_LISTING_HOST", "me:s3c#ret@" + hostPort, "me:***@" + hostPort},
      {"SYMLIST_SYMBOL_DIRECTORY", "http://me:s3c?ret@" + hostPort + "/SymDir",
       hostPort},
      {"SYMLIST_SYMBOL_DIRECTORY", "me:s3c#ret@" + hostPort + "/SymDir",
       hostPort},
  };
  for (const auto& v : kValues) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-?"},
                                                 {"-x", "-o", "out.txt"},
                                                 {"-q", "-o", "out.txt"}}) {
      SCOPED_TRACE(v.value + " " + args[0]);
      TempDir dir;
      const RunResult run =
          runSymlist(args, dir.path(), {.env = {{v.setting, v.value}}});
      EXPECT_EQ(run.out.find("s3c"), std::string::npos) << run.out;
      EXPECT_EQ(run.err.find("s3c"), std::string::npos) << run.err;
      if (args[0] != "-q") {
        EXPECT_NE(run.out.find(helpFor(v.shown)), std::string::npos) << run.out;
      } else {
        EXPECT_EQ(run.out, kBanner + kFirstFails);
        const bool refused = v.value.find_first_of("?#") != std::string::npos;
        EXPECT_NE(run.err.find(refused ? "a query or fragment" : ":***@"),
                  std::string::npos)
            << run.err;
      }
    }
  }
}

TEST(FaultMatrixTest, SymbolDirectory) {
  const std::string otherUrl = "<host>/otherlisted.txt: ";
  std::string renamed = otherListed();
  renamed.replace(renamed.find("Exchange"), 8, "Exchange Code");
  const FaultCase kCases[] = {
      {.fault = "no footer: a cut transfer",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: " + otherUrl +
                  "no \"File Creation Time:\" line: the file was cut short\n",
       .host = Host::kDirectory,
       .answers = directoryAnswers(
           Answer(200, lines({kOtherListedHeader, kOtherListedRows[0]})))},
      {.fault = "a column renamed",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: " + otherUrl +
                  "no column \"Exchange\" in the header line\n",
       .host = Host::kDirectory,
       .answers = directoryAnswers(Answer(200, renamed))},
      {.fault = "a short row",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: " + otherUrl +
                  "line 2: 3 fields where the header names 8\n",
       .host = Host::kDirectory,
       .answers = directoryAnswers(Answer(
           200, lines({kOtherListedHeader, "A|B|N", kDirectoryFooter})))},
      {.fault = "an empty file",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: " + otherUrl + "empty file, no header line\n",
       .host = Host::kDirectory,
       .answers = directoryAnswers(Answer(200, ""))},
      {.fault = "404",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: " + otherUrl.substr(0, otherUrl.size() - 2) +
                  ": HTTP status 404\n",
       .host = Host::kDirectory,
       .answers = directoryAnswers(Answer(404, "<html>gone</html>"))},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// A transfer that goes silent, or drips below 1024 bytes a minute, fails
// once the 60 second rate window has passed. The two rows run side by side.
TEST(FaultMatrixTest, SlowDownloads) {
  const FaultCase kCases[] = {
      {.fault = "body stalls",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": fewer than 1024 bytes received in 60 s\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kStall)),
       .once = true},
      {.fault = "body drips",
       .args = kAll,
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath +
                  ": fewer than 1024 bytes received in 60 s\n",
       .answers = hostAnswers(Answer(200, listing("AMX"), Fault::kDrip)),
       .once = true},
  };
  std::vector<std::future<void>> rows;
  for (const FaultCase& c : kCases) {
    rows.push_back(std::async(std::launch::async, [&c] { runFault(c); }));
  }
  for (auto& row : rows) row.get();
}

TEST(FaultMatrixTest, InputFiles) {
  const char kInputError[] = "Input symbols file error\n";
  const FaultCase kCases[] = {
      {.fault = "missing input",
       .args = {"-o", "out.txt", "missing.txt"},
       .wantOut = kInputError,
       .wantErr = "symlist: missing.txt: No such file or directory\n"},
      {.fault = "directory as input",
       .args = {"-o", "out.txt", "subdir"},
       .wantOut = kInputError,
       .wantErr = "symlist: subdir: Is a directory\n"},
      {.fault = "missing input after good ones",
       .args = {"-o", "out.txt", "good.txt", "good2.txt", "missing.txt"},
       .wantOut = kInputError,
       .wantErr = "symlist: missing.txt: No such file or directory\n"},
      {.fault = "missing input after downloads",
       .args = {"-q", "-o", "out.txt", "good.txt", "missing.txt"},
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kInputError,
       .wantErr = "symlist: missing.txt: No such file or directory\n"},
      // The reason comes after its console line: under 2>&1 they stand in
      // that order.
      {.fault = "missing input, standard error on standard output",
       .args = {"-o", "out.txt", "missing.txt"},
       .wantOut = std::string(kInputError) +
                  "symlist: missing.txt: No such file or directory\n",
       .wantErr = "",
       .options = {.redirect = "2>&1"}},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// 20,000 symbols (about 200 KB of output), or 3 million (enough for a write
// step that lasts while a signal arrives).
void writeSymbols(const TempDir& dir, const char* name, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "S" + std::to_string(i) + "\n";
  writeFile(dir.file(name), text);
}

TEST(FaultMatrixTest, OutputFiles) {
  const auto outputError = [](const std::string& name) {
    return "Creating output symbols file: " + name +
           "\nOutput symbols file error\n";
  };
  const auto many = [](const TempDir& dir) {
    writeSymbols(dir, "many.txt", 20'000);
  };
  const auto big = [](const TempDir& dir) {
    writeSymbols(dir, "big.txt", 3'000'000);
  };
  const auto links = [](const TempDir& dir) {
    symlink("lb", dir.file("la").c_str());
    symlink("la", dir.file("lb").c_str());
    symlink("self", dir.file("self").c_str());
  };
  const auto chain = [](const TempDir& dir) {
    std::string previous = "target";
    for (int i = 1; i <= 41; ++i) {
      const std::string name = "l" + std::to_string(i);
      symlink(previous.c_str(), dir.file(name).c_str());
      previous = name;
    }
  };
  const auto linksKept = [](const TempDir& dir) {
    for (const auto& [link, target] :
         {std::pair{"la", "lb"}, {"lb", "la"}, {"self", "self"}}) {
      EXPECT_EQ(std::filesystem::read_symlink(dir.file(link)), target);
    }
  };
  const FaultCase kCases[] = {
      {.fault = "output in a missing directory",
       .args = {"-o", "no/such/dir/out.txt", "good.txt"},
       .wantOut = outputError("no/such/dir/out.txt"),
       .wantErr = "symlist: no/such/dir/out.txt: No such file or directory\n"},
      {.fault = "output is an existing directory",
       .args = {"-o", "subdir", "good.txt"},
       .wantOut = outputError("subdir"),
       .wantErr = "symlist: subdir: Is a directory\n"},
      {.fault = "output device full",
       .args = {"-o", "/dev/full", "good.txt"},
       .wantOut = outputError("/dev/full"),
       .wantErr = "symlist: /dev/full: No space left on device\n"},
      {.fault = "file size limit, SIGXFSZ ignored",
       .args = {"-o", "out.txt", "many.txt"},
       .wantOut = outputError("out.txt"),
       .wantErr = "symlist: out.txt: File too large\n",
       .options = {.fileSizeLimitBlocks = 100, .ignoreXfsz = true},
       .setup = many},
      // Left at its default, SIGXFSZ would end the run without a word.
      {.fault = "file size limit, SIGXFSZ at its default action",
       .args = {"-o", "out.txt", "many.txt"},
       .wantOut = outputError("out.txt"),
       .wantErr = "symlist: out.txt: File too large\n",
       .options = {.fileSizeLimitBlocks = 100},
       .setup = many},
      {.fault = "a symbolic link loop",
       .args = {"-o", "la", "good.txt"},
       .wantOut = outputError("la"),
       .wantErr = "symlist: la: Too many levels of symbolic links\n",
       .setup = links,
       .check = linksKept},
      {.fault = "a chain of 41 links, one more than the kernel follows",
       .args = {"-o", "l41", "good.txt"},
       .wantOut = outputError("l41"),
       .wantErr = "symlist: l41: Too many levels of symbolic links\n",
       .setup = chain,
       .check =
           [](const TempDir& dir) {
             EXPECT_EQ(readFile(dir.file("target")), "<absent>");
           }},
      // Only an open descriptor is written to as one; the folder of this
      // process's descriptors takes no new file.
      {.fault = "a descriptor that is not open",
       .args = {"-o", "/dev/fd/97", "good.txt"},
       .wantOut = outputError("/dev/fd/97"),
       .wantErr = "symlist: /dev/fd/97: No such file or directory\n"},
      {.fault = "a symbolic link to itself",
       .args = {"-o", "self", "good.txt"},
       .wantOut = outputError("self"),
       .wantErr = "symlist: self: Too many levels of symbolic links\n",
       .setup = links,
       .check = linksKept},
      {.fault = "SIGTERM while writing",
       .args = {"-o", "out.txt", "big.txt"},
       .wantOut = "Creating output symbols file: out.txt\n",
       .wantErr = "",
       .wantStatus = 128 + SIGTERM,
       .options = {.signal = SIGTERM,
                   .signalAfter = "Creating output symbols file"},
       .setup = big},
      {.fault = "SIGINT while writing",
       .args = {"-o", "out.txt", "big.txt"},
       .wantOut = "Creating output symbols file: out.txt\n",
       .wantErr = "",
       .wantStatus = 128 + SIGINT,
       .options = {.signal = SIGINT,
                   .signalAfter = "Creating output symbols file"},
       .setup = big},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// A failed run changes neither the output nor the changes file: the
// changes are written, like the output, whole or not at all, and both are
// whole before either is put in place.
TEST(FaultMatrixTest, Changes) {
  const std::string kEarlier = "+EARLIER\n";
  const auto earlierChanges = [&kEarlier](const TempDir& dir) {
    writeFile(dir.file("changes.txt"), kEarlier);
  };
  const auto changesKept = [&kEarlier](const TempDir& dir) {
    EXPECT_EQ(readFile(dir.file("changes.txt")), kEarlier);
  };
  const FaultCase kCases[] = {
      {.fault = "a missing input",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "missing.txt"},
       .wantOut = "Input symbols file error\n",
       .wantErr = "symlist: missing.txt: No such file or directory\n",
       .setup = earlierChanges,
       .check = changesKept},
      {.fault = "a failed download",
       .args = {"-nqa", "-o", "out.txt", "--diff", "changes.txt", "good.txt"},
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 404\n",
       .answers = hostAnswers(Answer(404, "")),
       .setup = earlierChanges,
       .check = changesKept},
      {.fault = "an output that cannot be written",
       .args = {"-o", "/dev/full", "--diff", "changes.txt", "good.txt"},
       .wantOut = "Creating output symbols file: /dev/full\n"
                  "Output symbols file error\n",
       .wantErr = "symlist: /dev/full: No space left on device\n",
       .setup = earlierChanges,
       .check = changesKept},
      {.fault = "changes that cannot be written",
       .args = {"-o", "out.txt", "--diff", "/dev/full", "good.txt"},
       .wantOut = "Creating output symbols file: out.txt\n"
                  "Output symbols file error\n",
       .wantErr = "symlist: /dev/full: No space left on device\n"},
      {.fault = "changes into a missing folder",
       .args = {"-o", "out.txt", "--diff", "no/such/changes.txt", "good.txt"},
       .wantOut = "Creating output symbols file: out.txt\n"
                  "Output symbols file error\n",
       .wantErr = "symlist: no/such/changes.txt: No such file or directory\n"},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// On a full disk, the changes fail before the output is put in place: both
// files keep what they held. The disk is a 64 KiB tmpfs in a mount
// namespace of the run's own; what it holds afterwards is copied out.
TEST(FaultMatrixTest, AFullDiskWhileWritingTheChangesKeepsBothFiles) {
  if (!canMount()) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  TempDir dir;
  writeSymbols(dir, "many.txt", 20'000);
  writeFile(dir.file("out.txt"), kExisting);
  std::filesystem::create_directory(dir.file("disk"));
  const std::string script =
      "mount -t tmpfs -o size=64k none disk && printf '+EARLIER\\n' > "
      "disk/changes.txt && (cat /dev/zero > disk/filler 2>/dev/null; true) && "
      "\"$0\" -o out.txt --diff disk/changes.txt many.txt; status=$?; "
      "cat disk/changes.txt > after.txt; ls -A disk > listing.txt; "
      "exit $status";
  const RunResult run = runInMountNamespace(script, dir);
  EXPECT_EQ(run.out, kBanner +
                         "Creating output symbols file: out.txt\n"
                         "Output symbols file error\n");
  EXPECT_EQ(run.err, "symlist: disk/changes.txt: No space left on device\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(dir.file("out.txt")), kExisting);
  EXPECT_EQ(readFile(dir.file("after.txt")), "+EARLIER\n");
  EXPECT_EQ(readFile(dir.file("listing.txt")), "changes.txt\nfiller\n");
  EXPECT_EQ(listDir(dir.path()),
            (std::vector<std::string>{"after.txt", "disk", "listing.txt",
                                      "many.txt", "out.txt"}));
}

// A file whose folder takes no new file is written in place, and only once
// the whole list is ready and its space reserved: a failure before that
// leaves it as it was, and the end signals wait for the write to finish.
TEST(FaultMatrixTest, OutputWrittenInPlace) {
  const auto many = [](const TempDir& dir) {
    writeSymbols(dir, "many.txt", 20'000);
  };
  const FaultCase kCases[] = {
      {.fault = "in place: file size limit, SIGXFSZ at its default action",
       .args = {"-o", "out.txt", "many.txt"},
       .wantOut = "Creating output symbols file: out.txt\n"
                  "Output symbols file error\n",
       .wantErr = "symlist: out.txt: File too large\n",
       .options = {.fileSizeLimitBlocks = 100},
       .setup = many,
       .inPlace = true},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// A signal that arrives once the in-place write has begun waits for it: the
// run ends by the signal, and the file holds the whole new list. The
// signal is sent when the file's first bytes have changed.
TEST(FaultMatrixTest, SignalDuringAnInPlaceWriteTakesEffectAfterIt) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    writeSymbols(dir, "big.txt", 3'000'000);
    writeFile(dir.file("out.txt"), kExisting);
    const auto writing = [&dir] {
      const int fd = open(dir.file("out.txt").c_str(), O_RDONLY);
      char first[3] = {};
      const bool begun =
          read(fd, first, 3) == 3 && std::string(first, 3) == "S0 ";
      close(fd);
      return begun;
    };
    RunOptions options = inPlaceOptions(dir, "out.txt");
    options.signal = signal;
    options.signalAfter = "Creating output symbols file";
    options.signalWhen = writing;
    const RunResult run =
        runSymlist({"-o", "out.txt", "big.txt"}, dir.path(), options);
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(run.status, 128 + signal);
    EXPECT_EQ(run.out, kBanner + "Creating output symbols file: out.txt\n");
    EXPECT_EQ(run.err, "");
    const std::string after = readFile(dir.file("out.txt"));
    EXPECT_EQ(after.size(), 25'888'890u);
    EXPECT_EQ(after.substr(0, 9), "S0 S1 S2 ");
    EXPECT_EQ(after.substr(after.size() - 9), "S2999999 ");
    EXPECT_EQ(listDir(dir.path()),
              (std::vector<std::string>{"big.txt", "out.txt"}));
  }
}

// On a full disk, a file written in place keeps its old list: the space is
// reserved before the first byte is written. The disk is a 64 KiB tmpfs in
// a mount namespace of the run's own; what it holds afterwards is copied out.
TEST(FaultMatrixTest, InPlaceOnAFullDiskKeepsTheOldList) {
  if (!canMount() || !canDropPrivileges()) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  TempDir dir;
  writeSymbols(dir, "many.txt", 20'000);
  std::filesystem::create_directory(dir.file("disk"));
  chmod(dir.path().c_str(), 0755);
  const std::string script =
      "mount -t tmpfs -o size=64k none disk && printf '" + kExisting +
      "' > disk/out.txt && chmod 666 disk/out.txt && chmod 555 disk && "
      "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups -- "
      "\"$0\" -o disk/out.txt many.txt; status=$?; "
      "cat disk/out.txt > after.txt; ls -A disk > listing.txt; exit $status";
  const RunResult run = runInMountNamespace(script, dir);
  EXPECT_EQ(run.out, kBanner +
                         "Creating output symbols file: disk/out.txt\n"
                         "Output symbols file error\n");
  EXPECT_EQ(run.err, "symlist: disk/out.txt: No space left on device\n");
  EXPECT_EQ(run.status, 1);
  const std::string after = readFile(dir.file("after.txt"));
  EXPECT_TRUE(after == kExisting)
      << after.size() << " bytes: " << after.substr(0, 60);
  EXPECT_EQ(readFile(dir.file("listing.txt")), "out.txt\n");
}

// In place would change every hard link of the file, against the promise
// that they keep the old list: the run refuses, and both names keep it.
TEST(FaultMatrixTest, InPlaceRefusesAFileWithOtherHardLinks) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  TempDir dir;
  writeFile(dir.file("good.txt"), "AAA BBB\n");
  writeFile(dir.file("out.txt"), kExisting);
  std::filesystem::create_directory(dir.file("lists"));
  ASSERT_EQ(
      link(dir.file("out.txt").c_str(), dir.file("lists/keep.txt").c_str()), 0);
  const RunResult run = runSymlist({"-o", "out.txt", "good.txt"}, dir.path(),
                                   inPlaceOptions(dir, "out.txt"));
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(run.out, kBanner +
                         "Creating output symbols file: out.txt\n"
                         "Output symbols file error\n");
  EXPECT_EQ(run.err,
            "symlist: out.txt: cannot be replaced: no new file may take its "
            "place, and writing it in place would change its other hard links "
            "too\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(dir.file("out.txt")), kExisting);
  EXPECT_EQ(readFile(dir.file("lists/keep.txt")), kExisting);
  EXPECT_EQ(listDir(dir.path()),
            (std::vector<std::string>{"good.txt", "lists", "out.txt"}));
}

// A folder that takes no new file, and no file there yet: nothing to write
// in place, and the reason is the folder's.
TEST(FaultMatrixTest, ANewFileWhereNoFileMayBeMade) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  TempDir dir;
  writeFile(dir.file("good.txt"), "AAA BBB\n");
  chmod(dir.path().c_str(), 0555);
  const RunResult run = runSymlist({"-o", "out.txt", "good.txt"}, dir.path(),
                                   {.unprivileged = true});
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(run.out, kBanner +
                         "Creating output symbols file: out.txt\n"
                         "Output symbols file error\n");
  EXPECT_EQ(run.err, "symlist: out.txt: Permission denied\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"good.txt"});
}

// On a copy-on-write file system an overwrite takes new space, however much
// the file holds: a nearly full disk must stop the in-place write before it
// starts, and a disk with room must not. On XFS the old list also shares
// its blocks with a reflinked copy. Each disk is an image mounted in a mount
// namespace of the run's own; what it holds afterwards is compared there.
TEST(FaultMatrixTest, InPlaceOnCopyOnWriteFileSystems) {
  if (!canMount() || !canDropPrivileges()) {
    GTEST_SKIP() << "cannot mount a file system image here";
  }
  for (const char* mkfs : {"/usr/sbin/mkfs.btrfs", "/usr/sbin/mkfs.xfs"}) {
    if (access(mkfs, X_OK) != 0) GTEST_SKIP() << mkfs << " is not installed";
  }
  static const struct {
    const char* name;
    const char* mkfs;
    const char* size;
    bool full;       // only 4 MB left free
    bool reflinked;  // the old list shares its blocks with a copy
  } kCases[] = {
      {"btrfs, nearly full", "mkfs.btrfs", "200M", true, false},
      {"btrfs with room", "mkfs.btrfs", "200M", false, false},
      {"xfs, a reflinked copy, nearly full", "mkfs.xfs", "300M", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string mkfs = std::string("/usr/sbin/") + c.mkfs;
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    // 27 MB of old list, 25 MB of new.
    std::string old;
    for (int i = 0; i < 3'000'000; ++i) old += "OLD" + std::to_string(i) + " ";
    writeFile(dir.file("old.txt"), old);
    writeSymbols(dir, "new.txt", 3'000'000);
    std::filesystem::create_directory(dir.file("mnt"));
    std::string script =
        "truncate -s " + std::string(c.size) + " disk.img && " + mkfs +
        " -q disk.img >/dev/null 2>&1 && mount -o loop disk.img mnt && "
        "cp old.txt mnt/out.txt && ";
    if (c.reflinked)
      script += "cp --reflink=always mnt/out.txt mnt/copy.txt && ";
    if (c.full) {
      script +=
          "sync && avail=$(df -B1 --output=avail mnt | tail -1) && "
          "fallocate -l $((avail - 4194304)) mnt/filler && sync && ";
    }
    script +=
        "chmod 666 mnt/out.txt && chmod 555 mnt && "
        "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups -- "
        "\"$0\" -o mnt/out.txt new.txt; status=$?; "
        "if cmp -s mnt/out.txt old.txt; then echo old; "
        "else tail -c 9 mnt/out.txt; echo; fi > after.txt; "
        "ls -A mnt > listing.txt; umount mnt; exit $status";
    const RunResult run = runInMountNamespace(script, dir);
    std::string listing = c.reflinked ? "copy.txt\n" : "";
    if (c.full) listing += "filler\n";
    EXPECT_EQ(readFile(dir.file("listing.txt")), listing + "out.txt\n");
    if (c.full) {
      EXPECT_EQ(run.out, kBanner +
                             "Creating output symbols file: mnt/out.txt\n"
                             "Output symbols file error\n");
      EXPECT_EQ(run.err, "symlist: mnt/out.txt: No space left on device\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(readFile(dir.file("after.txt")), "old\n");
    } else {
      EXPECT_EQ(run.out, kBanner +
                             "Creating output symbols file: mnt/out.txt\n"
                             "Symbols file generation complete\n");
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(readFile(dir.file("after.txt")), "S2999999 \n");
    }
  }
}

// A reader that goes away from a FIFO is an output error with its reason,
// not an end by SIGPIPE without a word.
TEST(FaultMatrixTest, AFifoWhoseReaderGoesAway) {
  TempDir dir;
  writeSymbols(dir, "many.txt", 200'000);
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  std::thread reader([&dir] {
    const int fd = open(dir.file("pipe").c_str(), O_RDONLY);
    char some[16];
    [[maybe_unused]] const ssize_t n = read(fd, some, sizeof some);
    close(fd);
  });
  const RunResult run = runSymlist({"-o", "pipe", "many.txt"}, dir.path(),
                                   {.timeoutSeconds = 60});
  reader.join();
  EXPECT_EQ(run.out, kBanner +
                         "Creating output symbols file: pipe\n"
                         "Output symbols file error\n");
  EXPECT_EQ(run.err, "symlist: pipe: Broken pipe\n");
  EXPECT_EQ(run.status, 1);
}

// SIGINT, SIGTERM and SIGHUP while the hidden file exists remove it, and
// the run ends by the signal with the old list in place.
TEST(FaultMatrixTest, AnEndSignalRemovesTheHiddenFile) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    writeSymbols(dir, "big.txt", 3'000'000);
    writeFile(dir.file("out.txt"), kExisting);
    const auto hiddenFileMade = [&dir] {
      return listDir(dir.path()).size() > 2;
    };
    const RunResult run =
        runSymlist({"-o", "out.txt", "big.txt"}, dir.path(),
                   {.signal = signal,
                    .signalAfter = "Creating output symbols file",
                    .signalWhen = hiddenFileMade});
    EXPECT_EQ(run.status, 128 + signal);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(dir.file("out.txt")), kExisting);
    EXPECT_EQ(listDir(dir.path()),
              (std::vector<std::string>{"big.txt", "out.txt"}));
  }
}

// After SIGKILL, nothing can clean up: the old list is still whole, and what
// is left is one hidden file beside it, named after it.
TEST(FaultMatrixTest, SigkillLeavesTheOldListAndAHiddenFile) {
  TempDir dir;
  writeSymbols(dir, "big.txt", 3'000'000);
  writeFile(dir.file("out.txt"), kExisting);
  const auto hiddenFileMade = [&dir] { return listDir(dir.path()).size() > 2; };
  const RunResult run =
      runSymlist({"-o", "out.txt", "big.txt"}, dir.path(),
                 {.signal = SIGKILL,
                  .signalAfter = "Creating output symbols file",
                  .signalWhen = hiddenFileMade});
  EXPECT_EQ(run.status, 128 + SIGKILL);
  EXPECT_EQ(readFile(dir.file("out.txt")), kExisting);
  const std::vector<std::string> names = listDir(dir.path());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(
      boost::regex_match(names[0], boost::regex("\\.out\\.txt\\.[0-9a-z]{6}")))
      << names[0];
}

// The write step runs on two threads, each with a table sized up front for
// half the downloaded symbols, and either may run out of memory:
//  - ten million one-byte symbols, all equal, download within 90 MB of
//    address space, but the two tables need more than 200 MB: under 150 MB
//    the calling thread runs out of memory (margins of 60 MB or more);
//  - four million distinct symbols, all of which fall to the second thread,
//    download within 130 MB, and the tables sized up front fit, but the
//    second thread's must grow to take them all: under 165 MB only that
//    thread runs out of memory, and its failure must reach the run (from
//    130 MB to 205 MB it is the second thread's alone).
TEST(FaultMatrixTest, OutOfMemoryInTheWriteStep) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
  std::string equal = "\"h\",\"1\"\n\"h\",\"2\"\n";
  equal.reserve(80'000'100);
  for (int i = 0; i < 10'000'000; ++i) equal += "\"x\",\"A\"\n";
  std::string distinct = "\"h\",\"1\"\n\"h\",\"2\"\n";
  distinct.reserve(56'000'100);
  // Symbols of six letters and digits, padded with zero bytes as a
  // SymbolList pads them, that fall to the second thread.
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char symbol[16] = {};
  for (int i = 0, taken = 0; taken < 4'000'000; ++i) {
    for (int v = i, k = 0; k < 6; ++k, v /= 36) symbol[k] = kDigits[v % 36];
    if (threadOf(std::string_view(symbol, 6)) != 1) continue;
    distinct += "\"x\",\"" + std::string(symbol, 6) + "\"\n";
    ++taken;
  }
  const struct {
    const char* fault;
    std::string& listing;
    long limitKb;
  } kCases[] = {
      {"all symbols on the calling thread", equal, 150'000},
      {"all symbols on the second thread", distinct, 165'000},
  };
  for (const auto& c : kCases) {
    runFault({.fault = c.fault,
              .args = {"-q", "-o", "out.txt"},
              .wantOut = "Downoading NASDAQ symbols...\n"
                         "Creating output symbols file: out.txt\n"
                         "Output symbols file error\n",
              .wantErr = "symlist: out.txt: out of memory\n",
              .answers = {{kNasdaqPath, Answer(200, c.listing)}},
              .options = {.memoryLimitKb = c.limitKb}});
  }
}

// Out of memory while the files are read: no part of symlist's own, so the
// run reports it as it is. symlist starts within 35 MB of address space, and
// reading the million symbols needs 80 MB: 60 MB leaves 20 MB or more on
// both sides.
TEST(FaultMatrixTest, OutOfMemoryWhileReading) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
  runFault({.fault = "out of memory while reading",
            .args = {"-o", "out.txt", "many.txt"},
            .wantOut = "Unexpected error: std::bad_alloc\n",
            .wantErr = "symlist: std::bad_alloc\n",
            .options = {.memoryLimitKb = 60'000},
            .setup = [](const TempDir& dir) {
              writeSymbols(dir, "many.txt", 1'000'000);
            }});
}

TEST(FaultMatrixTest, CommandLines) {
  const FaultCase kCases[] = {
      {.fault = "no output name",
       .args = {"good.txt"},
       .wantOut = "No output file specified\n<help>",
       .wantErr = "symlist: No output file specified\n",
       .wantStatus = 2},
      {.fault = "unknown option",
       .args = {"-o", "out.txt", "-x", "good.txt"},
       .wantOut = "unrecognised option '-x'\n<help>",
       .wantErr = "symlist: unrecognised option '-x'\n",
       .wantStatus = 2},
      {.fault = "placeholder in an unknown option",
       .args = {"-o", "out.txt", "--%option%"},
       .wantOut = "unrecognised option '--%option%'\n<help>",
       .wantErr = "symlist: unrecognised option '--%option%'\n",
       .wantStatus = 2},
      {.fault = "repeated option",
       .args = {"-o", "out.txt", "-o", "good2.txt"},
       .wantOut =
           "option '--output' cannot be specified more than once\n<help>",
       .wantErr = "symlist: option '--output' cannot be specified more than "
                  "once\n",
       .wantStatus = 2},
      {.fault = "an unknown security type",
       .args = {"-q", "--types", "common,stock", "-o", "out.txt"},
       .wantOut = "the argument ('common,stock') for option '--types' is "
                  "invalid: each type is one of common, preferred, warrant, "
                  "right, unit, note, etf or other\n<help>",
       .wantErr = "symlist: the argument ('common,stock') for option "
                  "'--types' is invalid: each type is one of common, "
                  "preferred, warrant, right, unit, note, etf or other\n",
       .wantStatus = 2,
       .noRequests = true},
      {.fault = "-t with another notation",
       .args = {"-q", "-t", "--rewrite", "dash", "-o", "out.txt"},
       .wantOut = "option '--notransform' cannot be given with '--rewrite "
                  "dash': --notransform is --rewrite none\n<help>",
       .wantErr = "symlist: option '--notransform' cannot be given with "
                  "'--rewrite dash': --notransform is --rewrite none\n",
       .wantStatus = 2,
       .noRequests = true},
      {.fault = "--diff names the output",
       .args = {"-o", "out.txt", "--diff", "./out.txt", "good.txt"},
       .wantOut = "the argument ('./out.txt') for option '--diff' is "
                  "invalid: it names the output file\n<help>",
       .wantErr = "symlist: the argument ('./out.txt') for option '--diff' "
                  "is invalid: it names the output file\n",
       .wantStatus = 2},
      {.fault = "--diff names an input",
       .args = {"-o", "out.txt", "--diff", "good2.txt", "good.txt",
                "good2.txt"},
       .wantOut = "the argument ('good2.txt') for option '--diff' is "
                  "invalid: it names an input file\n<help>",
       .wantErr = "symlist: the argument ('good2.txt') for option '--diff' "
                  "is invalid: it names an input file\n",
       .wantStatus = 2},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

}  // namespace
