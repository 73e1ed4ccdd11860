// End-to-end runs of the built symlist binary in a temporary directory: the
// whole stdout, the exit status, the requests made to a loopback listing
// server and the exact bytes of the output file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "listings.h"
#include "run_binary.h"

namespace {

const std::string kBanner =
    "\n"
    "********************************************************\n"
    "** Symbols list downloading and preprocessing utility **\n"
    "**  symlist " SYMLIST_VERSION
    " - one list from files and listings  **\n"
    "********************************************************\n"
    "\n";

const std::string kHelp =
    "Command line options:\n"
    "  -? [ --help ]         shows this help message\n"
    "  --symbolsfile arg     input file(s) containing symbols\n"
    "  -o [ --output ] arg   specifies the output file that will contain the \n"
    "                        resulting symbols\n"
    "  -n [ --nyse ]         optional, if present will download NYSE symbols "
    "from \n"
    "                        HOST\n"
    "  -q [ --nasdaq ]       optional, if present will download NASDAQ symbols "
    "from \n"
    "                        HOST\n"
    "  -a [ --amex ]         optional, if present will download AMEX symbols "
    "from \n"
    "                        HOST\n"
    "  -d [ --allowdupes ]   optional, if present duplicate symbols will be "
    "kept in \n"
    "                        the final symbols list\n"
    "  -t [ --notransform ]  optionsl, if present will prevent downloaded "
    "symbols \n"
    "                        from being transformed\n"
    "\n";

const std::string& kNasdaq = kNasdaqPath;
const std::string& kAmex = kAmexPath;
const std::string& kNyse = kNysePath;

const std::string kUntouched = "existing output, never to be touched";

std::string helpFor(const std::string& host) {
  std::string help = kHelp;
  for (size_t at; (at = help.find("HOST")) != std::string::npos;) {
    help.replace(at, 4, host);
  }
  return help;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // created in the run directory
  std::map<std::string, Answer> answers;     // served by the listing server
  std::string wantOut;                       // stdout after the banner
  int wantStatus;
  std::string wantFile;  // out.txt afterwards
  std::vector<std::string> wantRequests;
  bool outExists = false;  // out.txt holds kUntouched first
};

void runCase(const Case& c) {
  SCOPED_TRACE(c.name);
  HttpTestServer server;
  for (const auto& [target, answer] : c.answers) server.serve(target, answer);
  TempDir dir;
  for (const auto& [name, bytes] : c.files) writeFile(dir.file(name), bytes);
  if (c.outExists) writeFile(dir.file("out.txt"), kUntouched);
  RunResult run =
      runSymlist(c.args, dir.path(), {{"SYMLIST_LISTING_HOST", server.url()}});
  std::string wantOut = c.wantOut;
  for (size_t at; (at = wantOut.find("<help>")) != std::string::npos;) {
    wantOut.replace(at, 6, helpFor(server.url()));
  }
  EXPECT_EQ(run.out, kBanner + wantOut);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, c.wantStatus);
  EXPECT_EQ(readFile(dir.file("out.txt")), c.wantFile);
  EXPECT_EQ(server.requests(), c.wantRequests);
}

const char kCreated[] =
    "Creating output symbols file: out.txt\nSymbols file generation complete\n";

TEST(EndToEndTest, SymbolsFiles) {
  const std::map<std::string, std::string> files = {
      {"a.txt", "# watch list\r\nMSFT, ibm;T\r\n\r\n  // not a comment\r\n"},
      {"b.txt", "msft\tIBM GE\nT"},
      {"empty.txt", "# nothing here\n\n"},
  };
  const Case kCases[] = {
      {"normal run",
       {"-o", "out.txt", "a.txt", "b.txt"},
       files,
       {},
       kCreated,
       0,
       "MSFT ibm T // not a comment GE ",
       {}},
      {"duplicates allowed",
       {"a.txt", "-d", "--output=out.txt", "b.txt"},
       files,
       {},
       kCreated,
       0,
       "MSFT ibm T // not a comment msft IBM GE T ",
       {}},
      {"existing output is replaced",
       {"-o", "out.txt", "b.txt"},
       files,
       {},
       kCreated,
       0,
       "msft IBM GE T ",
       {},
       true},
      {"help", {"-?", "a.txt"}, files, {}, "<help>", 0, "<absent>", {}},
      {"help with an existing output",
       {"--help", "-o", "out.txt"},
       files,
       {},
       "<help>",
       0,
       kUntouched,
       {},
       true},
      {"no output name",
       {"a.txt"},
       files,
       {},
       "No output file specified\n<help>",
       2,
       "<absent>",
       {}},
      {"unknown option",
       {"-o", "out.txt", "-x", "a.txt"},
       files,
       {},
       "unrecognised option '-x'\n<help>",
       2,
       kUntouched,
       {},
       true},
      {"placeholder in an unknown option",
       {"-o", "out.txt", "--%option%"},
       files,
       {},
       "unrecognised option '--%option%'\n<help>",
       2,
       kUntouched,
       {},
       true},
      {"repeated option",
       {"-o", "out.txt", "-o", "b.txt"},
       files,
       {},
       "option '--output' cannot be specified more than once\n<help>",
       2,
       kUntouched,
       {},
       true},
      {"nothing to do",
       {"-o", "out.txt", "empty.txt"},
       files,
       {},
       "No input symbols, nothing to do\n",
       0,
       kUntouched,
       {},
       true},
      {"nothing to do, no file created",
       {"-o", "out.txt"},
       files,
       {},
       "No input symbols, nothing to do\n",
       0,
       "<absent>",
       {}},
      {"missing input",
       {"-o", "out.txt", "a.txt", "missing.txt"},
       files,
       {},
       "Input symbols file error\n",
       1,
       kUntouched,
       {},
       true},
      {"missing input, no file created",
       {"-o", "out.txt", "missing.txt"},
       files,
       {},
       "Input symbols file error\n",
       1,
       "<absent>",
       {}},
      {"directory as input",
       {"-o", "out.txt", "."},
       files,
       {},
       "Input symbols file error\n",
       1,
       kUntouched,
       {},
       true},
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(EndToEndTest, OutputFailures) {
  TempDir dir;
  writeFile(dir.file("a.txt"), "AAA BBB\n");
  static const struct {
    const char* output;
    int status;
  } kCases[] = {
      {"no/such/dir/out.txt", 1},
      {".", 1},
      {"/dev/full", 1},
  };
  for (const auto& c : kCases) {
    RunResult run = runSymlist({"-o", c.output, "a.txt"}, dir.path());
    EXPECT_EQ(run.out, kBanner + "Creating output symbols file: " + c.output +
                           "\nOutput symbols file error\n")
        << c.output;
    EXPECT_EQ(run.status, c.status) << c.output;
  }
  EXPECT_EQ(readFile(dir.file("no/such/dir/out.txt")), "<absent>");
}

TEST(EndToEndTest, Downloads) {
  const std::string example =
      "Symbol list\n"
      "\"Name\",\"Symbol\",\"Market\"\n"
      "\"Alpha Co\",\"AAA\",\"x\"\n"
      "\"Bravo Co\",\"BBB/A\",\"y\"\n"
      "\"Charlie Co\", \"CCC\"\n"
      "\"Delta Co\",\"DDD^B\"\n"
      "\"Echo Co\",\"EEE:E\"\n"
      "\"Foxtrot Co\",\"\"\n";
  const std::map<std::string, Answer> all = {
      {kNasdaq, {200, listing({"AAPL", "MSFT", "BRK/B"})}},
      {kAmex, {200, listing({"GLD", "SPY^C"})}},
      {kNyse, {200, listing({"IBM", "MSFT", "T:W"})}},
  };
  std::map<std::string, Answer> amexFails = all;
  amexFails[kAmex] = {500, listing({"NOT", "A", "LISTING"})};
  std::map<std::string, Answer> amexMissing = all;
  amexMissing.erase(kAmex);
  const std::map<std::string, std::string> files = {
      {"mine.txt", "msft IBM ZZZ gld\n"}};
  const std::string progress =
      "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
      "Downloading NYSE symbols...\n";
  const std::vector<std::string> allThree = {kNasdaq, kAmex, kNyse};

  const Case kCases[] = {
      {"worked example",
       {"-q", "-o", "out.txt"},
       {},
       {{kNasdaq, {200, example}}},
       std::string("Downoading NASDAQ symbols...\n") + kCreated,
       0,
       "BBB-A DDD-PB EEE-PE  ",
       {kNasdaq}},
      {"worked example untransformed",
       {"-qt", "-o", "out.txt"},
       {},
       {{kNasdaq, {200, example}}},
       std::string("Downoading NASDAQ symbols...\n") + kCreated,
       0,
       "BBB/A DDD^B EEE:E  ",
       {kNasdaq}},
      {"fixed order, downloads ahead of files, each symbol once",
       {"mine.txt", "-n", "-a", "-o", "out.txt", "-q"},
       files,
       all,
       progress + kCreated,
       0,
       "AAPL MSFT BRK-B GLD SPY-PC IBM T-PW msft ZZZ gld ",
       allThree},
      {"all three with duplicates allowed",
       {"-nqad", "-o", "out.txt"},
       {},
       all,
       progress + kCreated,
       0,
       "AAPL MSFT BRK-B GLD SPY-PC IBM MSFT T-PW ",
       allThree},
      {"only NYSE",
       {"--nyse", "-o", "out.txt"},
       {},
       all,
       std::string("Downloading NYSE symbols...\n") + kCreated,
       0,
       "IBM MSFT T-PW ",
       {kNyse}},
      {"failing middle exchange",
       {"-nqa", "-o", "out.txt", "missing.txt"},
       {},
       amexFails,
       "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
       "Symbols downloading error\n",
       1,
       kUntouched,
       {kNasdaq, kAmex},
       true},
      {"missing listing",
       {"-nqa", "-o", "out.txt"},
       {},
       amexMissing,
       "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
       "Symbols downloading error\n",
       1,
       "<absent>",
       {kNasdaq, kAmex}},
      {"download then a missing input file",
       {"-q", "-o", "out.txt", "nope.txt"},
       {},
       all,
       "Downoading NASDAQ symbols...\nInput symbols file error\n",
       1,
       kUntouched,
       {kNasdaq},
       true},
      {"listings without symbols",
       {"-q", "-o", "out.txt"},
       {},
       {{kNasdaq, {200, "<html>maintenance</html>"}}},
       "Downoading NASDAQ symbols...\nNo input symbols, nothing to do\n",
       0,
       kUntouched,
       {kNasdaq},
       true},
      {"help downloads nothing",
       {"-nqa", "-?"},
       {},
       all,
       "<help>",
       0,
       "<absent>",
       {}},
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(EndToEndTest, UnreachableListingHostIsADownloadError) {
  std::string url;
  { url = HttpTestServer().url(); }  // nothing listens there any more
  TempDir dir;
  RunResult run = runSymlist({"-a", "-o", "out.txt"}, dir.path(),
                             {{"SYMLIST_LISTING_HOST", url}});
  EXPECT_EQ(
      run.out,
      kBanner + "Downloading AMEX symbols...\nSymbols downloading error\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(dir.file("out.txt")), "<absent>");
}

TEST(EndToEndTest, OutOfMemoryIsReportedAsAnUnexpectedError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
  TempDir dir;
  writeFile(dir.file("huge.txt"), std::string(40'000'000, 'A'));
  writeFile(dir.file("out.txt"), "kept");
  RunResult run =
      runSymlist({"-o", "out.txt", "huge.txt"}, dir.path(), {}, 60, 60'000);
  EXPECT_EQ(run.out, kBanner + "Unexpected error: std::bad_alloc\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(dir.file("out.txt")), "kept");
}

}  // namespace
