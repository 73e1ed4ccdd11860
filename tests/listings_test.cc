// End to end: the listings of both kinds of source. What a listing host and
// the symbol directory give for each exchange, type and notation, what a
// listing host refuses, and the settings that name them.
#include "listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

TEST(ListingHostTest, Listings) {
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
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = "BBB-A DDD-PB EEE-PE  ",
       .wantRequests = {{kNasdaqPath}}},
      {.name = "worked example untransformed",
       .args = {"-qt", "-o", "out.txt"},
       .answers = {{kNasdaqPath, {200, kWorkedExample}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = "BBB/A DDD^B EEE:E  ",
       .wantRequests = {{kNasdaqPath}}},
      {.name = "fixed order, downloads ahead of files, each symbol once",
       .args = {"mine.txt", "-n", "-a", "-o", "out.txt", "-q"},
       .files = {{"mine.txt", "msft IBM ZZZ gld\n"}},
       .answers = all,
       .wantOut = kProgressAll + created(),
       .wantOutput = "AAPL MSFT BRK-B GLD SPY-PC IBM T-PW msft ZZZ gld ",
       .wantRequests = allThree},
      {.name = "over https, the private CA in CURL_CA_BUNDLE",
       .args = {"mine.txt", "-n", "-a", "-o", "out.txt", "-q"},
       .files = {{"mine.txt", "msft IBM ZZZ gld\n"}},
       .source = Source::kTls,
       .tlsAnswers = all,
       .wantOut = kProgressAll + created(),
       .wantOutput = "AAPL MSFT BRK-B GLD SPY-PC IBM T-PW msft ZZZ gld ",
       .wantRequests = allThree},
      {.name = "a gzip-compressed listing",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath,
                    {200, listing({"AAPL", "BRK/B"}), Fault::kGzip}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = "AAPL BRK-B ",
       .wantRequests = {{kNasdaqPath}}},
      {.name = "a listing in a gzip transfer coding",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath,
                    {200, listing({"AAPL", "BRK/B"}), Fault::kTransferGzip}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = "AAPL BRK-B ",
       .wantRequests = {{kNasdaqPath}}},
      {.name = "all three with duplicates allowed",
       .args = {"-nqad", "-o", "out.txt"},
       .answers = all,
       .wantOut = kProgressAll + created(),
       .wantOutput = "AAPL MSFT BRK-B GLD SPY-PC IBM MSFT T-PW ",
       .wantRequests = allThree},
      {.name = "only NYSE",
       .args = {"--nyse", "-o", "out.txt"},
       .answers = all,
       .wantOut = "Downloading NYSE symbols...\n" + created(),
       .wantOutput = "IBM MSFT T-PW ",
       .wantRequests = {{kNysePath}}},
      {.name = "listings without symbols",
       .args = {"-q", "-o", "out.txt"},
       .answers = {{kNasdaqPath, {200, "<html>maintenance</html>"}}},
       .wantOut =
           "Downoading NASDAQ symbols...\nNo input symbols, nothing to do\n",
       .wantRequests = {{kNasdaqPath}}},
      {.name = "help downloads nothing",
       .args = {"-nqa", "-?"},
       .answers = all,
       .wantOut = "<help>",
       .wantRequests = std::vector<std::string>{}},
  };
  for (const Case& c : kCases) runCase(c);
}

const std::map<std::string, Answer> kBothFiles = {
    {kNasdaqListedPath, {200, nasdaqListed()}},
    {kOtherListedPath, {200, otherListed()}}};

// All six exchanges, plain, without ETFs, in the listing notation and
// both, and a mix: the progress lines in the order of work, each directory
// file fetched once, the symbols one exchange after another. (Every
// exchange alone and more mixes: listing_source_test.cc.)
TEST(SymbolDirectoryTest, AllSixAndAMix) {
  // Exchanges by their index in kDirectoryWants, in the order given on the
  // command line.
  static const std::vector<std::vector<std::size_t>> kChoices = {
      {5, 3, 1}, {5, 4, 3, 2, 1, 0}};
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
      if (choice.size() < 6 && !rules.args.empty()) continue;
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
        const std::string& request =
            i == 0 ? kNasdaqListedPath : kOtherListedPath;
        if (std::find(requests.begin(), requests.end(), request) ==
            requests.end()) {
          requests.push_back(request);
        }
      }
      runCase({.name = testing::PrintToString(args),
               .args = args,
               .source = Source::kDirectory,
               .answers = kBothFiles,
               .wantOut = progress + created(),
               .wantOutput = file,
               .wantRequests = requests});
    }
  }
}

TEST(SymbolDirectoryTest, WithFilesAndHelp) {
  const Case kCases[] = {
      {.name = "all three, then the files",
       .args = {"-nqa", "-o", "out.txt", "mine.txt"},
       .files = {{"mine.txt", "brk-b ZZZ GE\n"}},
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .wantOut = kProgressAll + created(),
       .wantOutput =
           "AAPL GOOGL QQQ ACAHW ACAHU ACAHR AA-P IMO XYZ-R AETF BRK-B "
           "ABR-PD AIG-W XYZ-U GE NETF brk-b ZZZ ",
       .wantRequests = {{kNasdaqListedPath, kOtherListedPath}}},
      {.name = "help names the directory's host",
       .args = {"-?"},
       .source = Source::kDirectory,
       .wantOut = "<help>"},
  };
  for (const Case& c : kCases) runCase(c);
}

// Files of the directory's name that are not in its shape: a failed
// download, named by its URL.
TEST(SymbolDirectoryTest, FilesNotInItsShape) {
  const std::string otherUrl = "<host>/otherlisted.txt: ";
  std::string renamed = otherListed();
  renamed.replace(renamed.find("Exchange"), 8, "Exchange Code");
  const Case kCases[] = {
      downloadFails(
          {.name = "no footer: a cut transfer",
           .args = kAll,
           .files = {{"good.txt", "AAA BBB\n"}},
           .source = Source::kDirectory,
           .answers = directoryAnswers(
               Answer(200, lines({kOtherListedHeader, kOtherListedRows[0]})))},
          kMiddleFails,
          "" + otherUrl +
              "no \"File Creation Time:\" line: the file was cut short"),
      downloadFails(
          {.name = "a column renamed",
           .args = kAll,
           .files = {{"good.txt", "AAA BBB\n"}},
           .source = Source::kDirectory,
           .answers = directoryAnswers(Answer(200, renamed))},
          kMiddleFails,
          "" + otherUrl + "no column \"Exchange\" in the header line"),
      downloadFails(
          {.name = "a short row",
           .args = kAll,
           .files = {{"good.txt", "AAA BBB\n"}},
           .source = Source::kDirectory,
           .answers = directoryAnswers(Answer(
               200, lines({kOtherListedHeader, "A|B|N", kDirectoryFooter})))},
          kMiddleFails,
          "" + otherUrl + "line 2: 3 fields where the header names 8"),
      downloadFails({.name = "an empty file",
                     .args = kAll,
                     .files = {{"good.txt", "AAA BBB\n"}},
                     .source = Source::kDirectory,
                     .answers = directoryAnswers(Answer(200, ""))},
                    kMiddleFails, "" + otherUrl + "empty file, no header line"),
      downloadFails(
          {.name = "404",
           .args = kAll,
           .files = {{"good.txt", "AAA BBB\n"}},
           .source = Source::kDirectory,
           .answers = directoryAnswers(Answer(404, "<html>gone</html>"))},
          kMiddleFails,
          "" + otherUrl.substr(0, otherUrl.size() - 2) + ": HTTP status 404"),
  };
  for (const Case& c : kCases) runCase(c);
}

std::map<std::string, Answer> typedDirectory() {
  return {{kNasdaqListedPath, {200, typedDirectoryFile(false)}},
          {kOtherListedPath, {200, typedDirectoryFile(true)}}};
}

// Types alone, mixed, and with ETFs left out: the rows of those types,
// NASDAQ's first, in the order of their files; file symbols never
// filtered. (Every type alone: listing_source_test.cc.)
TEST(SymbolDirectoryTest, SecurityTypes) {
  static const struct {
    std::vector<std::string> options;
    std::vector<std::string> types;  // kept
  } kChoices[] = {
      {{"--types", "common"}, {"common"}},
      {{"--types", "warrant,common"}, {"common", "warrant"}},
      {{"--types=note,etf,right", "--excludeetfs"}, {"note", "right"}},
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
             .source = Source::kDirectory,
             .answers = typedDirectory(),
             .wantOut = "Downoading NASDAQ symbols...\n"
                        "Downloading NYSE symbols...\n" +
                        created(),
             .wantOutput = want + "ZZZW mine ",
             .wantRequests = {{kNasdaqListedPath, kOtherListedPath}}});
  }
  // A filter that no row can pass is a command-line error: nothing is
  // asked of the directory.
  const std::string refused =
      "option '--excludeetfs' cannot be given with '--types etf': "
      "--excludeetfs takes etf away, and no other type is left to keep";
  runCase({.name = "--types etf --excludeetfs",
           .args = {"-qn", "--types", "etf", "--excludeetfs", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = typedDirectory(),
           .wantOut = refused + "\n<help>",
           .wantErr = "symlist: " + refused + "\n",
           .wantStatus = 2,
           .wantRequests = std::vector<std::string>{}});
}

// Each notation on the directory fixtures; the duplicate rule compares the
// symbols as they are written. A listing host gives dash and none.
TEST(NotationsTest, EachNotation) {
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
             .source = Source::kDirectory,
             .answers = kBothFiles,
             .wantOut = kProgressAll + created(),
             .wantOutput = nasdaq + c.want,
             .wantRequests = {{kNasdaqListedPath, kOtherListedPath}}});
  }
  // --normalize: the symbols of every file as the listings write them, a
  // comment after a blank in each file.
  runCase(
      {.name = "--normalize, two files",
       .args = {"-nqa", "--normalize", "-o", "out.txt", "mine.txt", "more.txt"},
       .files = {{"mine.txt", "brk.b aig+ # mine\n"},
                 {"more.txt", "nvda # buy on dip\nbrk/b\n"}},
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .wantOut = kProgressAll + created(),
       .wantOutput = nasdaq +
                     "AA-P IMO XYZ-R AETF BRK-B ABR-PD AIG-W XYZ-U GE NETF "
                     "AIG+ NVDA ",
       .wantRequests = {{kNasdaqListedPath, kOtherListedPath}}});
  for (const auto& [notationName, want] :
       {std::pair{"dash", "BRK-B SPY-PC "}, {"none", "BRK/B SPY^C "}}) {
    runCase({.name = std::string("listing host, ") + notationName,
             .args = {"-q", "--rewrite", notationName, "-o", "out.txt"},
             .answers = {{kNasdaqPath, {200, listing({"BRK/B", "SPY^C"})}}},
             .wantOut = "Downoading NASDAQ symbols...\n" + created(),
             .wantOutput = want,
             .wantRequests = {{kNasdaqPath}}});
  }
}

// The listing format has three exchanges and no ETF mark: asking a listing
// host for more fails before any request, and before any file is read.
TEST(ListingHostTest, WhatItCannotServe) {
  // `shown` is how the reason names the option that `words` give.
  const auto refused = [](const std::string& shown,
                          const std::vector<std::string>& words,
                          const char* why) {
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"-o", "out.txt", "good.txt", "missing.txt"});
    return Case{.name = shown,
                .args = args,
                .files = {{"good.txt", "AAA BBB\n"}},
                .answers = hostAnswers(Answer(200, listingOf5000("AMX"))),
                .wantOut = "Symbols downloading error\n",
                .wantErr = "symlist: " + shown + ": " + why +
                           " (SYMLIST_LISTING_HOST is set)\n",
                .wantStatus = 1,
                .wantRequests = std::vector<std::string>{}};
  };
  const Case kCases[] = {
      refused("--arca", {"--arca"},
              "NYSE Arca is not served by a listing host"),
      refused("--cboe", {"--cboe"}, "Cboe BZX is not served by a listing host"),
      refused("--iex", {"--iex"}, "IEX is not served by a listing host"),
      refused("--funds", {"--funds"},
              "the mutual fund list is not served by a listing host"),
      refused("--excludeetfs", {"--excludeetfs"},
              "a listing host's listings do not mark ETFs"),
      refused("--types", {"--types", "common"},
              "a listing host's listings do not mark security types"),
      refused("--rewrite cqs", {"--rewrite", "cqs"},
              "a listing host's listings carry the listing notation alone"),
      refused("--rewrite nasdaq", {"--rewrite=nasdaq"},
              "a listing host's listings carry the listing notation alone"),
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(SourceSettingsTest, UnusableValues) {
  const auto refused = [](const char* name, const char* value,
                          const char* why) {
    return Case{.name = name,
                .args = kAll,
                .files = {{"good.txt", "AAA BBB\n"}},
                .source = Source::kListingHostValue,
                .sourceValue = value,
                .wantOut = kFirstFails,
                .wantErr = std::string("symlist: SYMLIST_LISTING_HOST: ") +
                           why + " allowed in the value\n",
                .wantStatus = 1,
                .wantRequests = std::vector<std::string>{}};
  };
  const Case kCases[] = {
      refused("a fragment in the listing host", "<url>#frag",
              "a query or fragment ('?', '#') is not"),
      refused("a URL in a query of a host name", "127.0.0.1:1/x?u=http://y",
              "a query or fragment ('?', '#') is not"),
      refused("a blank in the listing host", "<url> x",
              "blanks and control characters are not"),
  };
  for (const Case& c : kCases) runCase(c);
  runCase(
      {.name = "a scheme misspelt: no host name",
       .args = {"-q", "-o", "out.txt"},
       .source = Source::kDirectoryValue,
       .sourceValue = "htp://<url>/SymDir",
       .wantOut = "Downoading NASDAQ symbols...\nSymbols downloading error\n",
       .wantErr = "symlist: SYMLIST_SYMBOL_DIRECTORY: the value is no URL "
                  "prefix (http://, https://) and starts with no host "
                  "name (a ':' only before a port)\n",
       .wantStatus = 1,
       .wantRequests = std::vector<std::string>{}});
}

// A setting given empty is no setting: SYMLIST_LISTING_HOST= leaves the
// symbol directory the source, and SYMLIST_SYMBOL_DIRECTORY= leaves the
// directory built in.
TEST(SourceSettingsTest, AnEmptySettingIsNone) {
  const Case kCases[] = {
      {.name = "an empty listing host",
       .args = {"-q", "-o", "out.txt"},
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .options = {.env = {{"SYMLIST_LISTING_HOST", ""}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
       .wantRequests = {{kNasdaqListedPath}}},
      {.name = "an empty symbol directory",
       .args = {"-?"},
       .source = Source::kDirectoryValue,
       .sourceValue = "",
       .shownSource = "www.nasdaqtrader.com",
       .wantOut = "<help>"},
  };
  for (const Case& c : kCases) runCase(c);
}

// A password in a source setting never reaches the console: not in the help
// text, not after a command-line error, not in a download's reason; with or
// without a scheme, and with a '/' inside it.
TEST(SourceSettingsTest, PasswordsAreNeverShown) {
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
  runCase({.name = "help hides a password in the listing host",
           .args = {"-?"},
           .source = Source::kListingHostValue,
           .sourceValue = "http://me:secret@127.0.0.1:9",
           .shownSource = "http://me:***@127.0.0.1:9",
           .wantOut = "<help>"});
}

}  // namespace
