// End-to-end runs of the built symlist binary that succeed, in a temporary
// directory: the whole stdout, an empty stderr, status 0, the requests made
// to a loopback listing server and the exact bytes of the output file. Every
// way a run fails is in fault_matrix_test.cc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixtures.h"
#include "http_test_server.h"
#include "listings.h"
#include "run_binary.h"
#include "test_helpers.h"

namespace {

const std::string kUntouched = "existing output, never to be touched";

enum class Source { kListingHost, kSymbolDirectory };

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> files = {};  // made in the run directory
  std::map<std::string, Answer> answers = {};     // served by the test server
  Source source = Source::kListingHost;
  std::string wantOut;   // stdout after the banner; <help> is the help text
  std::string wantFile;  // out.txt afterwards
  std::vector<std::string> wantRequests = {};
  bool outExists = false;  // out.txt holds kUntouched first
  bool tls = false;        // the server speaks TLS, its CA in CURL_CA_BUNDLE
  // Other files of the run directory and their bytes afterwards.
  std::map<std::string, std::string> wantFiles = {};
};

void runCase(const Case& c) {
  SCOPED_TRACE(c.name);
  HttpTestServer server(c.tls);
  for (const auto& [target, answer] : c.answers) server.serve(target, answer);
  TempDir dir, caDir;
  if (c.outExists) writeFile(dir.file("out.txt"), kUntouched);
  for (const auto& [name, bytes] : c.files) writeFile(dir.file(name), bytes);
  RunOptions options;
  if (c.tls) options.env["CURL_CA_BUNDLE"] = testCaFile(caDir);
  std::string shownHost = server.url();
  if (c.source == Source::kListingHost) {
    options.env["SYMLIST_LISTING_HOST"] = server.url();
  } else {
    options.env["SYMLIST_SYMBOL_DIRECTORY"] = server.url() + "/SymDir";
    shownHost = "127.0.0.1:" + std::to_string(server.port());
  }
  const RunResult run = runSymlist(c.args, dir.path(), options);
  EXPECT_EQ(run.out,
            kBanner + replaceAll(c.wantOut, "<help>", helpFor(shownHost)));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile(dir.file("out.txt")), c.wantFile);
  for (const auto& [name, bytes] : c.wantFiles) {
    EXPECT_EQ(readFile(dir.file(name)), bytes) << name;
  }
  EXPECT_EQ(server.requests(), c.wantRequests);
  // All the listings of a run come over one connection.
  if (!c.wantRequests.empty()) {
    EXPECT_EQ(server.connections(), 1);
  }
}

TEST(EndToEndTest, SymbolsFiles) {
  const std::map<std::string, std::string> files = {
      {"a.txt", "# watch list\r\nMSFT, ibm;T\r\n\r\n  // not a comment\r\n"},
      {"b.txt", "msft\tIBM GE\nT"},
      {"empty.txt", "# nothing here\n\n"},
  };
  const Case kCases[] = {
      {.name = "normal run",
       .args = {"-o", "out.txt", "a.txt", "b.txt"},
       .files = files,
       .wantOut = kCreated,
       .wantFile = "MSFT ibm T // not a comment GE "},
      {.name = "duplicates allowed",
       .args = {"a.txt", "-d", "--output=out.txt", "b.txt"},
       .files = files,
       .wantOut = kCreated,
       .wantFile = "MSFT ibm T // not a comment msft IBM GE T "},
      {.name = "existing output is replaced",
       .args = {"-o", "out.txt", "b.txt"},
       .files = files,
       .wantOut = kCreated,
       .wantFile = "msft IBM GE T ",
       .outExists = true},
      {.name = "help",
       .args = {"-?", "a.txt"},
       .files = files,
       .wantOut = "<help>",
       .wantFile = "<absent>"},
      {.name = "help with an existing output",
       .args = {"--help", "-o", "out.txt"},
       .files = files,
       .wantOut = "<help>",
       .wantFile = kUntouched,
       .outExists = true},
      {.name = "nothing to do",
       .args = {"-o", "out.txt", "empty.txt"},
       .files = files,
       .wantOut = "No input symbols, nothing to do\n",
       .wantFile = kUntouched,
       .outExists = true},
      {.name = "nothing to do, no file created",
       .args = {"-o", "out.txt"},
       .wantOut = "No input symbols, nothing to do\n",
       .wantFile = "<absent>"},
      // --symbolsfile may be given again: each time adds its names.
      {.name = "--symbolsfile twice",
       .args = {"--symbolsfile", "a.txt", "-o", "out.txt", "--symbolsfile",
                "b.txt"},
       .files = files,
       .wantOut = kCreated,
       .wantFile = "MSFT ibm T // not a comment GE "},
      // An empty name is skipped, as it always was.
      {.name = "an empty input name",
       .args = {"-o", "out.txt", "", "b.txt", ""},
       .files = files,
       .wantOut = kCreated,
       .wantFile = "msft IBM GE T "},
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(EndToEndTest, ListingHost) {
  const std::map<std::string, Answer> all = {
      {kNasdaqPath, {200, listing({"AAPL", "MSFT", "BRK/B"})}},
      {kAmexPath, {200, listing({"GLD", "SPY^C"})}},
      {kNysePath, {200, listing({"IBM", "MSFT", "T:W"})}},
  };
  const std::vector<std::string> allThree = {kNasdaqPath, kAmexPath, kNysePath};
  const Case kCases[] = {
      {.name = "worked example",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath, {200, kWorkedExample}}},
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kCreated,
       .wantFile = "BBB-A DDD-PB EEE-PE  ",
       .wantRequests = {kNasdaqPath}},
      {.name = "worked example untransformed",
       .args = {"-qt", "-o", "out.txt"},
       .answers = {{kNasdaqPath, {200, kWorkedExample}}},
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kCreated,
       .wantFile = "BBB/A DDD^B EEE:E  ",
       .wantRequests = {kNasdaqPath}},
      {.name = "fixed order, downloads ahead of files, each symbol once",
       .args = {"mine.txt", "-n", "-a", "-o", "out.txt", "-q"},
       .files = {{"mine.txt", "msft IBM ZZZ gld\n"}},
       .answers = all,
       .wantOut = kProgressAll + std::string(kCreated),
       .wantFile = "AAPL MSFT BRK-B GLD SPY-PC IBM T-PW msft ZZZ gld ",
       .wantRequests = allThree},
      {.name = "over https, the private CA in CURL_CA_BUNDLE",
       .args = {"mine.txt", "-n", "-a", "-o", "out.txt", "-q"},
       .files = {{"mine.txt", "msft IBM ZZZ gld\n"}},
       .answers = all,
       .wantOut = kProgressAll + std::string(kCreated),
       .wantFile = "AAPL MSFT BRK-B GLD SPY-PC IBM T-PW msft ZZZ gld ",
       .wantRequests = allThree,
       .tls = true},
      {.name = "a gzip-compressed listing",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath,
                    {200, listing({"AAPL", "BRK/B"}), Fault::kGzip}}},
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kCreated,
       .wantFile = "AAPL BRK-B ",
       .wantRequests = {kNasdaqPath}},
      {.name = "a listing in a gzip transfer coding",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath,
                    {200, listing({"AAPL", "BRK/B"}), Fault::kTransferGzip}}},
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kCreated,
       .wantFile = "AAPL BRK-B ",
       .wantRequests = {kNasdaqPath}},
      {.name = "all three with duplicates allowed",
       .args = {"-nqad", "-o", "out.txt"},
       .answers = all,
       .wantOut = kProgressAll + std::string(kCreated),
       .wantFile = "AAPL MSFT BRK-B GLD SPY-PC IBM MSFT T-PW ",
       .wantRequests = allThree},
      {.name = "only NYSE",
       .args = {"--nyse", "-o", "out.txt"},
       .answers = all,
       .wantOut = std::string("Downloading NYSE symbols...\n") + kCreated,
       .wantFile = "IBM MSFT T-PW ",
       .wantRequests = {kNysePath}},
      {.name = "listings without symbols",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath, {200, "<html>maintenance</html>"}}},
       .wantOut =
           "Downoading NASDAQ symbols...\nNo input symbols, nothing to do\n",
       .wantFile = kUntouched,
       .wantRequests = {kNasdaqPath},
       .outExists = true},
      {.name = "help downloads nothing",
       .args = {"-nqa", "-?"},
       .answers = all,
       .wantOut = "<help>",
       .wantFile = "<absent>"},
  };
  for (const Case& c : kCases) runCase(c);
}

// What each exchange gives from the directory fixtures (listings.h), with
// and without ETFs, rewritten and in the listing notation.
struct ExchangeWant {
  std::string option;
  const char* progress;
  const char* all;
  const char* withoutEtfs;
  const char* allUntransformed;
  const char* withoutEtfsUntransformed;
};

const std::vector<ExchangeWant> kDirectoryWants = {
    {"-q", "Downoading NASDAQ symbols...", "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
     "AAPL GOOGL ACAHW ACAHU ACAHR ", "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
     "AAPL GOOGL ACAHW ACAHU ACAHR "},
    {"-a", "Downloading AMEX symbols...", "AA-P IMO XYZ-R AETF ",
     "AA-P IMO XYZ-R ", "AA^ IMO XYZ/R AETF ", "AA^ IMO XYZ/R "},
    {"-n", "Downloading NYSE symbols...", "BRK-B ABR-PD AIG-W XYZ-U GE NETF ",
     "BRK-B ABR-PD AIG-W XYZ-U GE ", "BRK/B ABR^D AIG/W XYZ/U GE NETF ",
     "BRK/B ABR^D AIG/W XYZ/U GE "},
    {"--arca", "Downloading NYSE Arca symbols...", "GLD SPY ARCX-W ", "ARCX-W ",
     "GLD SPY ARCX/W ", "ARCX/W "},
    {"--cboe", "Downloading Cboe BZX symbols...", "CBOE CETF ", "CBOE ",
     "CBOE CETF ", "CBOE "},
    {"--iex", "Downloading IEX symbols...", "IEXG IEXE-PA ", "IEXG IEXE-PA ",
     "IEXG IEXE^A ", "IEXG IEXE^A "},
};

// Every exchange alone, mixes and all six, each plain, without ETFs, in the
// listing notation and both: the progress lines in the order of work, each
// directory file fetched once, the symbols one exchange after another.
TEST(EndToEndTest, SymbolDirectory) {
  const std::string& nasdaqFile = kNasdaqListedPath;
  const std::string& otherFile = kOtherListedPath;
  const std::map<std::string, Answer> both = {
      {nasdaqFile, {200, nasdaqListed()}}, {otherFile, {200, otherListed()}}};
  // Exchanges by their index in kDirectoryWants, in the order given on the
  // command line.
  static const std::vector<std::vector<std::size_t>> kChoices = {
      {0}, {1}, {2}, {3}, {4}, {5}, {5, 3, 1}, {4, 0}, {5, 4, 3, 2, 1, 0},
  };
  static const struct {
    std::vector<std::string> args;
    bool etfs, transformed;
  } kRules[] = {
      {{}, true, true},
      {{"--excludeetfs"}, false, true},
      {{"-t"}, true, false},
      {{"-t", "--excludeetfs"}, false, false},
  };
  for (const auto& choice : kChoices) {
    for (const auto& rules : kRules) {
      std::vector<std::string> args = {"-o", "out.txt"};
      for (std::size_t i : choice) args.push_back(kDirectoryWants[i].option);
      args.insert(args.end(), rules.args.begin(), rules.args.end());
      std::string progress, file;
      std::vector<std::string> requests;
      for (std::size_t i = 0; i < kDirectoryWants.size(); ++i) {
        if (std::find(choice.begin(), choice.end(), i) == choice.end()) {
          continue;
        }
        const ExchangeWant& want = kDirectoryWants[i];
        progress += want.progress + std::string("\n");
        file += rules.transformed
                    ? (rules.etfs ? want.all : want.withoutEtfs)
                    : (rules.etfs ? want.allUntransformed
                                  : want.withoutEtfsUntransformed);
        const std::string& request = i == 0 ? nasdaqFile : otherFile;
        if (std::find(requests.begin(), requests.end(), request) ==
            requests.end()) {
          requests.push_back(request);
        }
      }
      runCase({.name = testing::PrintToString(args).c_str(),
               .args = args,
               .answers = both,
               .source = Source::kSymbolDirectory,
               .wantOut = progress + kCreated,
               .wantFile = file,
               .wantRequests = requests});
    }
  }
}

TEST(EndToEndTest, SymbolDirectoryWithFilesAndHelp) {
  const std::string& nasdaqFile = kNasdaqListedPath;
  const std::string& otherFile = kOtherListedPath;
  const std::map<std::string, Answer> both = {
      {nasdaqFile, {200, nasdaqListed()}}, {otherFile, {200, otherListed()}}};
  const Case kCases[] = {
      {.name = "all three, then the files",
       .args = {"-nqa", "-o", "out.txt", "mine.txt"},
       .files = {{"mine.txt", "brk-b ZZZ GE\n"}},
       .answers = both,
       .source = Source::kSymbolDirectory,
       .wantOut = kProgressAll + std::string(kCreated),
       .wantFile = "AAPL GOOGL QQQ ACAHW ACAHU ACAHR AA-P IMO XYZ-R AETF BRK-B "
                   "ABR-PD AIG-W XYZ-U GE NETF brk-b ZZZ ",
       .wantRequests = {nasdaqFile, otherFile}},
      {.name = "help names the directory's host",
       .args = {"-?"},
       .source = Source::kSymbolDirectory,
       .wantOut = "<help>",
       .wantFile = "<absent>"},
  };
  for (const Case& c : kCases) runCase(c);
}

// Rows of both directory files, one for each rule of the security types and
// its edges; the otherlisted.txt rows are all NYSE's. Each with its type and
// its symbol in the dash notation.
struct TypedRow {
  bool other;
  std::string row;
  const char* type;
  const char* symbol;
};

const std::vector<TypedRow> kTypedRows = {
    {false, "AAPL|Apple Inc. - Common Stock|Q|N|N|100|N|N", "common", "AAPL"},
    {false, "QQQ|Invesco QQQ Trust, Series 1|G|N|N|100|Y|N", "etf", "QQQ"},
    {false,
     "AGNCL|AGNC Investment Corp. - Depositary Shares of Series G Preferred "
     "Stock|Q|N|N|100|N|N",
     "preferred", "AGNCL"},
    {false, "XPRF|X Corp - Cumulative Preference Shares|Q|N|N|100|N|N",
     "preferred", "XPRF"},
    {false, "XPFD|X Corp - Series B Pfd.|Q|N|N|100|N|N", "preferred", "XPFD"},
    {false, "AACBW|Artius II Acquisition Inc. - Warrant|G|N|N|100|N|N",
     "warrant", "AACBW"},
    {false, "AACBR|Artius II Acquisition Inc. - Rights|G|N|N|100|N|N", "right",
     "AACBR"},
    // A note, though its fifth character would make it common.
    {false,
     "ABLLL|Abacus Global Management, Inc. - 9.875% Senior Notes due "
     "2028|G|N|N|100|N|N",
     "note", "ABLLL"},
    {false,
     "BHFAL|Brighthouse Financial, Inc. - Junior Subordinated Debentures due "
     "2058|Q|N|N|100|N|N",
     "note", "BHFAL"},
    {false, "ABCDP|ABC Corp - Depositary Shares|Q|N|N|100|N|N", "preferred",
     "ABCDP"},
    {false, "ABCDO|ABC Corp - Series O|Q|N|N|100|N|N", "preferred", "ABCDO"},
    {false, "ABCDN|ABC Corp - Series N|Q|N|N|100|N|N", "preferred", "ABCDN"},
    {false, "ABCDM|ABC Corp - Series M|Q|N|N|100|N|N", "preferred", "ABCDM"},
    {false, "ABCDW|ABC Corp - Series W|Q|N|N|100|N|N", "warrant", "ABCDW"},
    {false, "ABCDR|ABC Corp - Series R|Q|N|N|100|N|N", "right", "ABCDR"},
    {false, "AACBU|Artius II Acquisition Inc. - Units|G|N|N|100|N|N", "unit",
     "AACBU"},
    // Fifth characters that are no code, and a note inside another word.
    {false, "ABCDL|ABC Corp - Class L Shares|Q|N|N|100|N|N", "common", "ABCDL"},
    {false, "ABCDZ|ABC Corp - Class Z Shares|Q|N|N|100|N|N", "common", "ABCDZ"},
    {false,
     "NOTE|FiscalNote Holdings, Inc. - Class A Common Stock|Q|N|N|100|N|N",
     "common", "NOTE"},
    {false, "PACN|Preferred Apartment Co - Common Stock|Q|N|N|100|N|N",
     "common", "PACN"},
    {true,
     "PAC|Preferred Apartment Communities Inc. Common Stock|N|PAC|N|100|N|PAC",
     "common", "PAC"},
    {true, "BRK.B|Berkshire Hathaway Inc. Class B|N|BRK.B|N|100|N|BRK.B",
     "common", "BRK-B"},
    {true,
     "ABR$D|Arbor Realty Trust 6.375% Series D Preferred|N|ABRpD|N|100|N|"
     "ABR-D",
     "preferred", "ABR-PD"},
    {true, "ACHR.W|Archer Aviation Inc. Warrants|N|ACHR.WS|N|100|N|ACHR+",
     "warrant", "ACHR-W"},
    {true, "AIIA.R|AI Infrastructure Corp Rights|N|AIIAr|N|100|N|AIIA^",
     "right", "AIIA-R"},
    {true, "AIIA.U|AI Infrastructure Corp Units|N|AIIA.U|N|100|N|AIIA=", "unit",
     "AIIA-U"},
    {true, "NXG.V|NXG Fund Rights when issued|N|NXGrw|N|100|N|NXG^#", "right",
     "NXG-V"},
    {true, "ABC.W|ABC Corp when issued|N|ABCw|N|100|N|ABC#", "other", "ABC-W"},
    {true, "ABC.C|ABC Corp called|N|ABC.CL|N|100|N|ABC*", "other", "ABC-C"},
    {true,
     "AFGB|American Financial Group 5.875% Subordinated Debentures due "
     "2059|N|AFGB|N|100|N|AFGB",
     "note", "AFGB"},
    {true, "SPYX|SPDR Fund ETF|N|SPYX|Y|100|N|SPYX", "etf", "SPYX"},
};

std::map<std::string, Answer> typedDirectory() {
  std::vector<std::string> nasdaq, other;
  for (const TypedRow& r : kTypedRows)
    (r.other ? other : nasdaq).push_back(r.row);
  return {{kNasdaqListedPath,
           {200, directoryFile(kNasdaqListedHeader, nasdaq, "\r\n")}},
          {kOtherListedPath,
           {200, directoryFile(kOtherListedHeader, other, "\n")}}};
}

// Every type alone, mixed, and with ETFs left out: the rows of those types,
// NASDAQ's first, in the order of their files; file symbols never filtered.
TEST(EndToEndTest, SecurityTypes) {
  static const struct {
    std::vector<std::string> options;
    std::vector<std::string> types;  // kept
  } kChoices[] = {
      {{"--types", "common"}, {"common"}},
      {{"--types", "preferred"}, {"preferred"}},
      {{"--types", "warrant"}, {"warrant"}},
      {{"--types", "right"}, {"right"}},
      {{"--types", "unit"}, {"unit"}},
      {{"--types", "note"}, {"note"}},
      {{"--types", "etf"}, {"etf"}},
      {{"--types", "other"}, {"other"}},
      {{"--types", "warrant,common"}, {"common", "warrant"}},
      {{"--types=note,etf,right", "--excludeetfs"}, {"note", "right"}},
      {{"--excludeetfs"},
       {"common", "preferred", "warrant", "right", "unit", "note", "other"}},
      {{"--types", "etf", "--excludeetfs"}, {}},
      {{},
       {"common", "preferred", "warrant", "right", "unit", "note", "etf",
        "other"}},
  };
  for (const auto& choice : kChoices) {
    std::vector<std::string> args = {"-qn", "-o", "out.txt", "mine.txt"};
    args.insert(args.end(), choice.options.begin(), choice.options.end());
    std::string want;
    for (const TypedRow& r : kTypedRows) {
      if (std::find(choice.types.begin(), choice.types.end(), r.type) !=
          choice.types.end()) {
        want += r.symbol + std::string(" ");
      }
    }
    runCase({.name = testing::PrintToString(args),
             .args = args,
             .files = {{"mine.txt", "ZZZW mine\n"}},
             .answers = typedDirectory(),
             .source = Source::kSymbolDirectory,
             .wantOut = "Downoading NASDAQ symbols...\n"
                        "Downloading NYSE symbols...\n" +
                        std::string(kCreated),
             .wantFile = want + "ZZZW mine ",
             .wantRequests = {kNasdaqListedPath, kOtherListedPath}});
  }
}

// Each notation on the directory fixtures; the duplicate rule compares the
// symbols as they are written.
TEST(EndToEndTest, Notations) {
  const std::map<std::string, Answer> both = {
      {kNasdaqListedPath, {200, nasdaqListed()}},
      {kOtherListedPath, {200, otherListed()}}};
  const std::string nasdaq = "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ";
  // The file symbols BRK.B BRK-B AIG+ follow, those not yet written.
  static const struct {
    std::vector<std::string> options;
    std::string want;  // after the NASDAQ symbols
  } kCases[] = {
      {{}, "AA-P IMO XYZ-R AETF BRK-B ABR-PD AIG-W XYZ-U GE NETF BRK.B AIG+ "},
      {{"--rewrite", "dash"},
       "AA-P IMO XYZ-R AETF BRK-B ABR-PD AIG-W XYZ-U GE NETF BRK.B AIG+ "},
      {{"--rewrite", "none"},
       "AA^ IMO XYZ/R AETF BRK/B ABR^D AIG/W XYZ/U GE NETF BRK.B BRK-B AIG+ "},
      {{"-t", "--rewrite=none"},
       "AA^ IMO XYZ/R AETF BRK/B ABR^D AIG/W XYZ/U GE NETF BRK.B BRK-B AIG+ "},
      {{"--rewrite", "cqs"},
       "AAp IMO XYZr AETF BRK.B ABRpD AIG.WS XYZ.U GE NETF BRK-B AIG+ "},
      {{"--rewrite", "nasdaq"},
       "AA- IMO XYZ^ AETF BRK.B ABR-D AIG+ XYZ= GE NETF BRK-B "},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"-nqa", "-o", "out.txt", "mine.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    runCase({.name = testing::PrintToString(args),
             .args = args,
             .files = {{"mine.txt", "BRK.B BRK-B AIG+\n"}},
             .answers = both,
             .source = Source::kSymbolDirectory,
             .wantOut = kProgressAll + std::string(kCreated),
             .wantFile = nasdaq + c.want,
             .wantRequests = {kNasdaqListedPath, kOtherListedPath}});
  }
  // A listing host's listings are in the listing notation: dash and none
  // work as they always did.
  for (const auto& [notationName, want] :
       {std::pair{"dash", "BRK-B SPY-PC "}, {"none", "BRK/B SPY^C "}}) {
    runCase(
        {.name = std::string("listing host, ") + notationName,
         .args = {"-q", "--rewrite", notationName, "-o", "out.txt"},
         .answers = {{kNasdaqPath, {200, listing({"BRK/B", "SPY^C"})}}},
         .wantOut = std::string("Downoading NASDAQ symbols...\n") + kCreated,
         .wantFile = want,
         .wantRequests = {kNasdaqPath}});
  }
}

// --diff: the symbols that came and went against the output as it was, in
// either layout; --lines: one symbol a line.
TEST(EndToEndTest, ChangesAndLines) {
  const std::string changed =
      "Creating output symbols file: out.txt\n"
      "Changes written: ADDED added, REMOVED removed\n"
      "Symbols file generation complete\n";
  const auto console = [&changed](int added, int removed) {
    return replaceAll(replaceAll(changed, "ADDED", std::to_string(added)),
                      "REMOVED", std::to_string(removed));
  };
  const Case kCases[] = {
      {.name = "one symbol a line",
       .args = {"--lines", "-o", "out.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\nCCC\n"}},
       .wantOut = kCreated,
       .wantFile = "AAA\nBBB\nCCC\n"},
      {.name = "no old output",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}},
       .wantOut = console(2, 0),
       .wantFile = "AAA BBB ",
       .wantFiles = {{"changes.txt", "+AAA\n+BBB\n"}}},
      {.name = "the same list",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"},
                 {"out.txt", "AAA BBB "},
                 {"changes.txt", "an older diff"}},
       .wantOut = console(0, 0),
       .wantFile = "AAA BBB ",
       .wantFiles = {{"changes.txt", ""}}},
      {.name = "symbols gone and come, downloads first",
       .args = {"-q", "-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "KEPT NEW1 KEPT2\n"},
                 {"out.txt", "GONE1 KEPT GONE2 KEPT2 GONE1 "}},
       .answers = {{kNasdaqPath, {200, listing({"DL1", "KEPT"})}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + console(2, 2),
       .wantFile = "DL1 KEPT NEW1 KEPT2 ",
       .wantRequests = {kNasdaqPath},
       .wantFiles = {{"changes.txt", "+DL1\n+NEW1\n-GONE1\n-GONE2\n"}}},
      {.name = "an old output of one symbol a line",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA CCC\n"}, {"out.txt", "AAA\nBBB\n"}},
       .wantOut = console(1, 1),
       .wantFile = "AAA CCC ",
       .wantFiles = {{"changes.txt", "+CCC\n-BBB\n"}}},
      {.name = "both, with duplicates allowed: one line a symbol",
       .args = {"--lines", "-d", "-o", "out.txt", "--diff", "changes.txt",
                "a.txt"},
       .files = {{"a.txt", "NEW NEW aaa\n"}, {"out.txt", "AAA OLD OLD "}},
       .wantOut = console(2, 2),
       .wantFile = "NEW\nNEW\naaa\n",
       .wantFiles = {{"changes.txt", "+NEW\n+aaa\n-AAA\n-OLD\n"}}},
      {.name = "the changes on standard output, in their place",
       .args = {"-o", "out.txt", "--diff", "/dev/stdout", "a.txt"},
       .files = {{"a.txt", "AAA\n"}, {"out.txt", "ZZZ "}},
       .wantOut = "Creating output symbols file: out.txt\n+AAA\n-ZZZ\n"
                  "Changes written: 1 added, 1 removed\n"
                  "Symbols file generation complete\n",
       .wantFile = "AAA "},
      // An output that is no regular file holds no old list.
      {.name = "the output on standard output",
       .args = {"-o", "/dev/stdout", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}},
       .wantOut = "Creating output symbols file: /dev/stdout\nAAA BBB "
                  "Changes written: 2 added, 0 removed\n"
                  "Symbols file generation complete\n",
       .wantFile = "<absent>",
       .wantFiles = {{"changes.txt", "+AAA\n+BBB\n"}}},
      // A device that reads without end holds no old list either.
      {.name = "the output a device that reads zeros",
       .args = {"-o", "/dev/zero", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA\n"}},
       .wantOut = "Creating output symbols file: /dev/zero\n"
                  "Changes written: 1 added, 0 removed\n"
                  "Symbols file generation complete\n",
       .wantFile = "<absent>",
       .wantFiles = {{"changes.txt", "+AAA\n"}}},
      {.name = "nothing to do: neither file changes",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "empty.txt"},
       .files = {{"empty.txt", "# nothing\n"}, {"changes.txt", "kept"}},
       .wantOut = "No input symbols, nothing to do\n",
       .wantFile = kUntouched,
       .outExists = true,
       .wantFiles = {{"changes.txt", "kept"}}},
  };
  for (const Case& c : kCases) runCase(c);
}

// --version prints one line and nothing else happens, whatever else the
// command line holds.
TEST(EndToEndTest, VersionIsOneLineAndNothingElse) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"},
        {"--vers", "-o", "out.txt", "a.txt"},
        {"-q", "--nosuch", "--version"},
        {"-?", "--version"}}) {
    TempDir dir;
    writeFile(dir.file("a.txt"), "AAA");
    const RunResult run = runSymlist(args, dir.path());
    EXPECT_EQ(run.out, "symlist " SYMLIST_VERSION "\n")
        << testing::PrintToString(args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"a.txt"});
  }
}

// Where no thread can be started, the files are read after the downloads
// and the duplicate rule runs on one thread: the same run, the same list.
TEST(EndToEndTest, RunsWhereNoThreadCanBeStarted) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtime starts threads of its own";
#endif
  // Root is not bound by the limit of processes.
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  HttpTestServer server;
  server.serve(kNasdaqPath, {200, listing({"AAPL", "MSFT", "BRK/B"})});
  server.serve(kAmexPath, {200, listing({"GLD", "MSFT"})});
  TempDir dir;
  writeFile(dir.file("mine.txt"), "msft AAPL ZZZ\n");
  chmod(dir.path().c_str(), 0777);
  const RunResult run =
      runSymlist({"-qa", "-o", "out.txt", "mine.txt"}, dir.path(),
                 {.env = {{"SYMLIST_LISTING_HOST", server.url()}},
                  .processLimit = 1,
                  .unprivileged = true});
  EXPECT_EQ(run.out, kBanner +
                         "Downoading NASDAQ symbols...\n"
                         "Downloading AMEX symbols...\n" +
                         kCreated);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFile(dir.file("out.txt")), "AAPL MSFT BRK-B GLD msft ZZZ ");
}

TEST(EndToEndTest, HelpHidesAPasswordInTheListingHost) {
  TempDir dir;
  const RunResult run = runSymlist(
      {"-?"}, dir.path(),
      {.env = {{"SYMLIST_LISTING_HOST", "http://me:secret@127.0.0.1:9"}}});
  EXPECT_EQ(run.out, kBanner + helpFor("http://me:***@127.0.0.1:9"));
  EXPECT_EQ(run.status, 0);
}

// The output file is replaced whole: through a link, keeping its mode, and
// also when it is one of the inputs. Devices and FIFOs are written in place.
class OutputFileTest : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args,
                const RunOptions& options = {}) {
    return runSymlist(args, dir_.path(), options);
  }
  TempDir dir_;
};

TEST_F(OutputFileTest, ALinkStaysAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir_.file("lists"));
  writeFile(dir_.file("lists/real.txt"), "old list");
  symlink("lists/real.txt", dir_.file("out.txt").c_str());
  writeFile(dir_.file("in.txt"), "A B");
  const RunResult r = run({"-o", "out.txt", "in.txt"});
  EXPECT_EQ(r.out, kBanner + kCreated);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("out.txt")));
  EXPECT_EQ(readFile(dir_.file("lists/real.txt")), "A B ");
  EXPECT_EQ(listDir(dir_.file("lists")), std::vector<std::string>{"real.txt"});
}

// Resolving a relative link against the working directory instead of the
// link's own folder would write ./real.txt and leave the target alone.
TEST_F(OutputFileTest, ARelativeLinkOneFolderDownIsResolvedInItsFolder) {
  std::filesystem::create_directory(dir_.file("lists"));
  writeFile(dir_.file("lists/real.txt"), "old list");
  symlink("real.txt", dir_.file("lists/out.txt").c_str());
  writeFile(dir_.file("in.txt"), "A B");
  const RunResult r = run({"-o", "lists/out.txt", "in.txt"});
  EXPECT_EQ(r.out, kBanner +
                       "Creating output symbols file: lists/out.txt\n"
                       "Symbols file generation complete\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("lists/out.txt")));
  EXPECT_EQ(readFile(dir_.file("lists/real.txt")), "A B ");
  EXPECT_EQ(listDir(dir_.path()),
            (std::vector<std::string>{"in.txt", "lists"}));
  EXPECT_EQ(listDir(dir_.file("lists")),
            (std::vector<std::string>{"out.txt", "real.txt"}));
}

// The hidden file is named after the output; for the longest names the file
// system takes, its name is cut to fit.
TEST_F(OutputFileTest, NamesUpTo255BytesAreReplaced) {
  writeFile(dir_.file("in.txt"), "A");
  for (std::size_t length : {247u, 248u, 254u, 255u}) {
    const std::string name(length, 'n');
    writeFile(dir_.file(name), "old");
    const RunResult r = run({"-o", name, "in.txt"});
    EXPECT_EQ(r.status, 0) << length << ": " << r.err;
    EXPECT_EQ(r.err, "") << length;
    EXPECT_EQ(readFile(dir_.file(name)), "A ") << length;
    EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"in.txt", name}));
    std::filesystem::remove(dir_.file(name));
  }
}

// A file whose folder takes no new file, but which may itself be written,
// is written in place: the same file, with the whole new list.
TEST_F(OutputFileTest, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  writeFile(dir_.file("in.txt"), "A B C");
  writeFile(dir_.file("out.txt"), "an old list that is longer than the new");
  struct stat before;
  ASSERT_EQ(stat(dir_.file("out.txt").c_str(), &before), 0);
  const RunResult r =
      run({"-o", "out.txt", "in.txt"}, inPlaceOptions(dir_, "out.txt"));
  chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(r.out, kBanner + kCreated);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir_.file("out.txt")), "A B C ");
  struct stat after;
  ASSERT_EQ(stat(dir_.file("out.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(listDir(dir_.path()),
            (std::vector<std::string>{"in.txt", "out.txt"}));
}

// A name that reaches one of symlist's own open descriptors is written to
// that descriptor: never reopened, truncated or replaced, so the list stands
// in order with the console lines and a shell's ">>" appends.
TEST_F(OutputFileTest, ANameThatReachesAnOpenDescriptorIsWrittenToIt) {
  writeFile(dir_.file("in.txt"), "A B C");
  symlink("/dev/stdout", dir_.file("mine").c_str());
  symlink("mine", dir_.file("mine2").c_str());
  const auto console = [](const std::string& name, const std::string& list) {
    return kBanner + "Creating output symbols file: " + name + "\n" + list +
           "Symbols file generation complete\n";
  };
  static const struct {
    const char* name;
    std::string output;
    RunOptions options;
    std::string file;    // the file that stdout or stderr goes to, if any
    std::string before;  // what it holds before the run
    bool listOnStdout;   // else on stderr
  } kCases[] = {
      {"a pipe", "/dev/stdout", {}, "", "", true},
      {"a socket", "/dev/stdout", {.stdoutSocket = true}, "", "", true},
      {"/proc/self/fd/1", "/proc/self/fd/1", {}, "", "", true},
      {"/dev/fd/1", "/dev/fd/1", {}, "", "", true},
      {"a chain of links", "mine2", {}, "", "", true},
      {">> keeps what the file held",
       "/dev/stdout",
       {.redirect = ">> log.txt"},
       "log.txt",
       "an earlier line\n",
       true},
      {"> a new file",
       "/dev/stdout",
       {.redirect = "> new.txt"},
       "new.txt",
       "",
       true},
      {"/dev/stderr with 2>>",
       "/dev/stderr",
       {.redirect = "2>> err.log"},
       "err.log",
       "an earlier error\n",
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.before.empty()) writeFile(dir_.file(c.file), c.before);
    const RunResult r = run({"-o", c.output, "in.txt"}, c.options);
    EXPECT_EQ(r.status, 0);
    const std::string stdoutText =
        c.listOnStdout ? console(c.output, "A B C ") : console(c.output, "");
    const std::string stderrText = c.listOnStdout ? "" : "A B C ";
    if (c.file.empty()) {
      EXPECT_EQ(r.out, stdoutText);
      EXPECT_EQ(r.err, stderrText);
    } else if (c.listOnStdout) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(readFile(dir_.file(c.file)), c.before + stdoutText);
    } else {
      EXPECT_EQ(r.out, stdoutText);
      EXPECT_EQ(readFile(dir_.file(c.file)), c.before + stderrText);
    }
    std::vector<std::string> want = {"in.txt", "mine", "mine2"};
    if (!c.file.empty()) want.push_back(c.file);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listDir(dir_.path()), want);
    if (!c.file.empty()) std::filesystem::remove(dir_.file(c.file));
  }
}

TEST_F(OutputFileTest, ModeIsKeptAndANewFileFollowsTheUmask) {
  writeFile(dir_.file("in.txt"), "A");
  writeFile(dir_.file("kept.txt"), "old");
  chmod(dir_.file("kept.txt").c_str(), 0640);
  // Only root may give a file away; then the owner and group stay too.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir_.file("kept.txt").c_str(), 1234, 5678), 0);
  }
  EXPECT_EQ(run({"-o", "kept.txt", "in.txt"}).status, 0);
  EXPECT_EQ(run({"-o", "new.txt", "in.txt"}, {.umask = "027"}).status, 0);
  static const struct {
    const char* file;
    mode_t want;
  } kCases[] = {{"kept.txt", 0640}, {"new.txt", 0640}};
  for (const auto& c : kCases) {
    struct stat info;
    ASSERT_EQ(stat(dir_.file(c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.want) << c.file;
    EXPECT_EQ(readFile(dir_.file(c.file)), "A ");
  }
  struct stat kept;
  ASSERT_EQ(stat(dir_.file("kept.txt").c_str(), &kept), 0);
  if (root) {
    EXPECT_EQ(kept.st_uid, 1234u);
    EXPECT_EQ(kept.st_gid, 5678u);
  }
  EXPECT_EQ(listDir(dir_.path()),
            (std::vector<std::string>{"in.txt", "kept.txt", "new.txt"}));
}

TEST_F(OutputFileTest, TheOutputMayAlsoBeAnInput) {
  writeFile(dir_.file("list.txt"), "AAA BBB\n");
  writeFile(dir_.file("more.txt"), "CCC aaa");
  const RunResult r = run({"-o", "list.txt", "list.txt", "more.txt"});
  EXPECT_EQ(r.out, kBanner +
                       "Creating output symbols file: list.txt\n"
                       "Symbols file generation complete\n");
  EXPECT_EQ(readFile(dir_.file("list.txt")), "AAA BBB CCC ");
}

TEST_F(OutputFileTest, AFifoIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(dir_.file("pipe").c_str(), 0600), 0);
  writeFile(dir_.file("in.txt"), "X Y");
  std::string received;
  std::thread reader([&] { received = readFile(dir_.file("pipe")); });
  const RunResult r = run({"-o", "pipe", "in.txt"});
  reader.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(received, "X Y ");
  EXPECT_EQ(listDir(dir_.path()), (std::vector<std::string>{"in.txt", "pipe"}));
}

// Where the hidden file cannot take the file's place, but the file itself
// may be written, it is written in place: a sticky folder and another
// user's file, a bind mount, an append-only folder, a file system without a
// free inode. The same file afterwards, with the whole new list, and no
// hidden file left.
TEST_F(OutputFileTest, WhereTheRenameIsRefusedTheFileIsWrittenInPlace) {
  writeFile(dir_.file("in.txt"), "A B C");
  struct stat before, after;
  // A sticky folder, and a file of root's that nobody may write.
  if (canDropPrivileges() && geteuid() == 0) {
    std::filesystem::create_directory(dir_.file("shared"));
    chmod(dir_.path().c_str(), 0755);
    chmod(dir_.file("shared").c_str(), 01777);
    writeFile(dir_.file("shared/out.txt"), "an old list that is longer");
    chmod(dir_.file("shared/out.txt").c_str(), 0666);
    ASSERT_EQ(stat(dir_.file("shared/out.txt").c_str(), &before), 0);
    const RunResult r =
        run({"-o", "shared/out.txt", "in.txt"}, {.unprivileged = true});
    EXPECT_EQ(r.out, kBanner +
                         "Creating output symbols file: shared/out.txt\n"
                         "Symbols file generation complete\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir_.file("shared/out.txt")), "A B C ");
    ASSERT_EQ(stat(dir_.file("shared/out.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(listDir(dir_.file("shared")),
              std::vector<std::string>{"out.txt"});
  }
  // An append-only folder: a hidden file made there could never go.
  if (geteuid() == 0) {
    std::filesystem::create_directory(dir_.file("kept"));
    writeFile(dir_.file("kept/out.txt"), "an old list that is longer");
    if (std::system(
            ("chattr +a '" + dir_.file("kept") + "' 2>/dev/null").c_str()) ==
        0) {
      ASSERT_EQ(stat(dir_.file("kept/out.txt").c_str(), &before), 0);
      const RunResult r = run({"-o", "kept/out.txt", "in.txt"});
      std::system(("chattr -a '" + dir_.file("kept") + "'").c_str());
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(readFile(dir_.file("kept/out.txt")), "A B C ");
      ASSERT_EQ(stat(dir_.file("kept/out.txt").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(listDir(dir_.file("kept")),
                std::vector<std::string>{"out.txt"});
    }
  }
  // A bind mount, and a file system with no free inode, in a mount
  // namespace of the run's own.
  if (!canMount()) return;
  static const struct {
    const char* name;
    const char* setup;  // leaves disk/out.txt to be written
  } kMounts[] = {
      {"a bind mount",
       "mkdir disk && printf 'an old list' > other.txt && "
       "printf 'x' > disk/out.txt && mount --bind other.txt disk/out.txt"},
      {"no free inode",
       "mkdir disk && mount -t tmpfs -o size=1m,nr_inodes=8 none disk && "
       "printf 'an old list' > disk/out.txt && i=0 && "
       "while touch disk/f$i 2>/dev/null; do i=$((i+1)); done"},
  };
  for (const auto& m : kMounts) {
    SCOPED_TRACE(m.name);
    TempDir dir;
    writeFile(dir.file("in.txt"), "A B C");
    const std::string script =
        std::string(m.setup) +
        " && stat -c %i disk/out.txt > before.txt && "
        "\"$0\" -o disk/out.txt in.txt; status=$?; "
        "cat disk/out.txt > after.txt; stat -c %i disk/out.txt > inode.txt; "
        "ls -A disk | grep '^\\.' > hidden.txt; exit $status";
    const RunResult r = runInMountNamespace(script, dir);
    EXPECT_EQ(r.out, kBanner +
                         "Creating output symbols file: disk/out.txt\n"
                         "Symbols file generation complete\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(dir.file("after.txt")), "A B C ");
    EXPECT_EQ(readFile(dir.file("inode.txt")),
              readFile(dir.file("before.txt")));
    EXPECT_EQ(readFile(dir.file("hidden.txt")), "");
  }
}

// Any name that the system takes works: the hidden file's longer name is
// made relative to the folder. The folders are made, and the file read,
// one folder at a time, since the whole path with the test's folder before
// it is longer than the system takes.
TEST_F(OutputFileTest, ANameOfAlmostPathMaxBytes) {
  writeFile(dir_.file("in.txt"), "A B");
  const std::string folder(249, 'd');
  int fd = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
  std::string path;
  while (path.size() + 250 <= 4000) {
    ASSERT_EQ(mkdirat(fd, folder.c_str(), 0755), 0);
    const int next = openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    path += folder + "/";
  }
  const std::string name(4090 - path.size(), 'f');
  path += name;
  ASSERT_EQ(path.size(), 4090u);
  const RunResult r = run({"-o", path, "in.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const int file = openat(fd, name.c_str(), O_RDONLY);
  char bytes[16] = {};
  EXPECT_EQ(read(file, bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "A B ");
  close(file);
  close(fd);
}

// The kernel follows 40 links in a name, and so does symlist; the 41st is a
// loop (fault_matrix_test.cc).
TEST_F(OutputFileTest, AChainOfFortyLinksReachesItsTarget) {
  writeFile(dir_.file("in.txt"), "A B");
  std::string previous = "target";
  for (int i = 1; i <= 40; ++i) {
    const std::string name = "l" + std::to_string(i);
    symlink(previous.c_str(), dir_.file(name).c_str());
    previous = name;
  }
  const RunResult r = run({"-o", "l40", "in.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir_.file("target")), "A B ");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("l40")));
}

// What the promise of a whole file rests on, seen in the system calls: the
// hidden file is made anew (O_EXCL), never an old one reused, and synced
// before it is renamed over the file.
TEST_F(OutputFileTest, TheHiddenFileIsNewAndSyncedBeforeItsRename) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtime does not run under strace";
#endif
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "strace cannot run here";
  }
  writeFile(dir_.file("in.txt"), "A B");
  writeFile(dir_.file("out.txt"), "old");
  const RunResult r = runSymlist(
      {"-f", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2",
       "-o", dir_.file("trace.txt"), SYMLIST_BINARY, "-o", "out.txt", "in.txt"},
      dir_.path(), {.program = "/usr/bin/strace"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir_.file("out.txt")), "A B ");
  const std::string trace = readFile(dir_.file("trace.txt"));
  boost::smatch made;
  ASSERT_TRUE(boost::regex_search(
      trace, made,
      boost::regex(
          "openat\\(\\d+, \"(\\.out\\.txt\\.[0-9a-z]{6})\", "
          "O_WRONLY\\|O_CREAT\\|O_EXCL\\|O_CLOEXEC, 0666\\) = (\\d+)")))
      << trace;
  const std::string hidden = made[1], fd = made[2];
  const auto madeAt = static_cast<std::size_t>(made.position(std::size_t{0}));
  const std::size_t synced = trace.find("fsync(" + fd + ")", madeAt);
  const std::size_t renamed = trace.find("rename", madeAt);
  ASSERT_NE(synced, std::string::npos) << trace;
  ASSERT_NE(renamed, std::string::npos) << trace;
  EXPECT_LT(synced, renamed) << trace;
  EXPECT_TRUE(
      boost::regex_search(trace.substr(renamed - 20),
                          boost::regex("renameat2?\\(\\d+, \"" + hidden +
                                       "\", \\d+, \"out\\.txt\"")))
      << trace;
}

// Symbols files that are no regular file (a FIFO, /dev/stdin) are read at
// their turn, after the downloads, never skipped.
TEST(InputFilesTest, FifosAndStandardInputAreReadAtTheirTurn) {
  HttpTestServer server;
  server.serve(kNasdaqPath, {200, listing({"AAPL", "MSFT"})});
  const std::string text = "F1 F2\nA1\n";
  for (const std::string name : {"fifo", "/dev/stdin"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    writeFile(dir.file("a.txt"), "A1 MSFT\n");
    writeFile(dir.file("b.txt"), "B1\n");
    RunOptions options{.env = {{"SYMLIST_LISTING_HOST", server.url()}},
                       .timeoutSeconds = 60};
    std::thread writer;
    if (name == "fifo") {
      ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
      // The writer waits for a reader, and gives up after 30 s.
      writer = std::thread([&dir, &text] {
        for (int tries = 0; tries < 3000; ++tries) {
          const int fd = open(dir.file("fifo").c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            [[maybe_unused]] ssize_t n = write(fd, text.data(), text.size());
            close(fd);
            return;
          }
          usleep(10'000);
        }
      });
    } else {
      options.stdinText = text;
    }
    const RunResult r = runSymlist(
        {"-q", "-o", "out.txt", "a.txt", name, "b.txt"}, dir.path(), options);
    if (writer.joinable()) writer.join();
    EXPECT_EQ(r.out, kBanner + "Downoading NASDAQ symbols...\n" + kCreated);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir.file("out.txt")), "AAPL MSFT A1 F1 F2 B1 ");
  }
}

// The words come from argv: a link of another name is the program as
// invoked, and /proc is not needed.
TEST(CommandWordsTest, InvokedThroughALinkOfAnotherName) {
  TempDir dir;
  symlink(SYMLIST_BINARY, dir.file("sl").c_str());
  writeFile(dir.file("symlist-watch.txt"), "WATCH");
  const RunResult run = runSymlist({"-o", "out.txt", "symlist-watch.txt"},
                                   dir.path(), {.program = "./sl"});
  EXPECT_EQ(run.out, kBanner + kCreated);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("out.txt")), "WATCH ");
}

TEST(CommandWordsTest, RunsWithoutProc) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtime reads /proc itself";
#endif
  if (!canMount()) {
    GTEST_SKIP() << "cannot make a mount namespace here";
  }
  TempDir dir;
  writeFile(dir.file("in.txt"), "A symlist B");
  const RunResult run =
      runSymlist({"-o", "out.txt", "in.txt"}, dir.path(), {.hideProc = true});
  EXPECT_EQ(run.out, kBanner + kCreated);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("out.txt")), "A symlist B ");
}

// A file of one line of any length costs memory in proportion to the symbols
// kept, not to the line: 40 MB of "A " keeps one symbol.
TEST(BoundedInputTest, OneHugeLineRunsInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
  TempDir dir;
  std::string line;
  line.reserve(40'000'000);
  for (int i = 0; i < 20'000'000; ++i) line += "A ";
  writeFile(dir.file("huge.txt"), line);
  const RunResult run = runSymlist({"-o", "out.txt", "huge.txt"}, dir.path(),
                                   {.memoryLimitKb = 100'000});
  EXPECT_EQ(run.out, kBanner + kCreated);
  EXPECT_EQ(readFile(dir.file("out.txt")), "A ");
}

}  // namespace
