// Every way a run can fail, end to end: each fault ends with its console line
// and exit status, and never touches the output file (an existing one keeps
// its bytes, a missing one is not created).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "listings.h"
#include "run_binary.h"

namespace {

const std::string& kNasdaq = kNasdaqPath;
const std::string& kAmex = kAmexPath;
const std::string& kNyse = kNysePath;
const std::string kExisting = "the output of an earlier run";

// A listing of 5000 symbols that start with `prefix`.
std::string listing(const std::string& prefix) {
  std::vector<std::string> symbols;
  for (int i = 0; i < 5000; ++i) symbols.push_back(prefix + std::to_string(i));
  return ::listing(symbols);
}

enum class Host { kServer, kRefused, kUnresolvable, kTlsOnPlainPort };

struct FaultCase {
  const char* fault;
  std::vector<std::string> args;
  std::string wantOut;  // stdout after the banner
  int wantStatus;
  Host host = Host::kServer;
  Answer amex =
      Answer(200, listing("AMX"));  // how the AMEX request is answered
};

const char kMiddleFails[] =
    "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
    "Symbols downloading error\n";
const char kFirstFails[] =
    "Downoading NASDAQ symbols...\nSymbols downloading error\n";

// Runs `c` once with an output file already in place and once without.
void runFault(const FaultCase& c) {
  for (bool existing : {true, false}) {
    SCOPED_TRACE(std::string(c.fault) +
                 (existing ? ", output exists" : ", no output"));
    HttpTestServer server;
    server.serve(kNasdaq, Answer(200, listing("NAS")));
    server.serve(kAmex, c.amex);
    server.serve(kNyse, Answer(200, listing("NYS")));
    std::string host = server.url();
    if (c.host == Host::kRefused) {
      host = HttpTestServer().url();  // closed again at once
    } else if (c.host == Host::kUnresolvable) {
      host = "http://listings.symlist-test.invalid";
    } else if (c.host == Host::kTlsOnPlainPort) {
      host = "https://127.0.0.1:" + std::to_string(server.port());
    }
    TempDir dir;
    writeFile(dir.file("good.txt"), "AAA BBB\n");
    writeFile(dir.file("good2.txt"), "CCC\n");
    std::filesystem::create_directory(dir.file("subdir"));
    if (existing) writeFile(dir.file("out.txt"), kExisting);

    RunResult run =
        runSymlist(c.args, dir.path(), {{"SYMLIST_LISTING_HOST", host}});
    EXPECT_EQ(run.out.substr(run.out.find("*\n\n") + 3), c.wantOut);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.wantStatus);
    EXPECT_EQ(readFile(dir.file("out.txt")), existing ? kExisting : "<absent>");
    EXPECT_EQ(readFile(dir.file("no/such/dir/out.txt")), "<absent>");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("subdir")));
  }
}

const std::vector<std::string> kAll = {"-nqa", "-o", "out.txt", "good.txt"};

TEST(FaultMatrixTest, Downloads) {
  const FaultCase kCases[] = {
      {"connection refused", kAll, kFirstFails, 1, Host::kRefused},
      {"host does not resolve", kAll, kFirstFails, 1, Host::kUnresolvable},
      {"TLS handshake against a plain-HTTP port", kAll, kFirstFails, 1,
       Host::kTlsOnPlainPort},
      {"404", kAll, kMiddleFails, 1, Host::kServer,
       Answer(404, "<html>gone</html>")},
      {"500", kAll, kMiddleFails, 1, Host::kServer,
       Answer(500, listing("ERR"))},
      {"redirect loop", kAll, kMiddleFails, 1, Host::kServer,
       Answer(302, "", Fault::kNone, kAmex)},
      {"reset mid-body", kAll, kMiddleFails, 1, Host::kServer,
       Answer(200, listing("AMX"), Fault::kResetMidBody)},
      {"chunked body cut short", kAll, kMiddleFails, 1, Host::kServer,
       Answer(200, listing("AMX"), Fault::kChunkedCut)},
      {"body cut short of its length", kAll, kMiddleFails, 1, Host::kServer,
       Answer(200, listing("AMX"), Fault::kShortBody)},
      {"gzip that is not", kAll, kMiddleFails, 1, Host::kServer,
       Answer(200, listing("AMX"), Fault::kFakeGzip)},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

// A transfer that goes silent fails after the 60 second stall time-out.
TEST(FaultMatrixTest, StalledDownload) {
  runFault({"body stalls", kAll, kMiddleFails, 1, Host::kServer,
            Answer(200, listing("AMX"), Fault::kStall)});
}

TEST(FaultMatrixTest, InputFiles) {
  const char kInputError[] = "Input symbols file error\n";
  const FaultCase kCases[] = {
      {"missing input", {"-o", "out.txt", "missing.txt"}, kInputError, 1},
      {"directory as input", {"-o", "out.txt", "subdir"}, kInputError, 1},
      {"missing input after good ones",
       {"-o", "out.txt", "good.txt", "good2.txt", "missing.txt"},
       kInputError,
       1},
      {"missing input after downloads",
       {"-q", "-o", "out.txt", "missing.txt"},
       std::string("Downoading NASDAQ symbols...\n") + kInputError,
       1},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

TEST(FaultMatrixTest, OutputFiles) {
  const FaultCase kCases[] = {
      {"output in a missing directory",
       {"-o", "no/such/dir/out.txt", "good.txt"},
       "Creating output symbols file: no/such/dir/out.txt\nOutput symbols file "
       "error\n",
       1},
      {"output is an existing directory",
       {"-o", "subdir", "good.txt"},
       "Creating output symbols file: subdir\nOutput symbols file error\n",
       1},
      {"output device full",
       {"-o", "/dev/full", "good.txt"},
       "Creating output symbols file: /dev/full\nOutput symbols file error\n",
       1},
  };
  for (const FaultCase& c : kCases) runFault(c);
}

}  // namespace
