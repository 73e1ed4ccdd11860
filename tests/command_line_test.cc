// End to end: the command line. The help text, the version, the errors
// (status 2, the help text after the message), the words as argv gives them,
// and a run where no thread can be started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_harness.h"
#include "listings.h"

namespace {

TEST(CommandLineTest, Help) {
  const Case kCases[] = {
      {.name = "help reads and writes nothing",
       .args = {"-?", "a.txt"},
       .files = {{"a.txt", "AAA\n"}},
       .wantOut = "<help>"},
      {.name = "help with an output named",
       .args = {"--help", "-o", "out.txt"},
       .wantOut = "<help>"},
  };
  for (const Case& c : kCases) runCase(c);
}

// --quiet: nothing on standard output but what was asked for (the help
// text), the reasons of failures on standard error as always, the same
// statuses; not where the word is a value or a file.
TEST(CommandLineTest, Quiet) {
  const std::map<std::string, std::string> good = {{"good.txt", "AAA BBB\n"}};
  const Case kCases[] = {
      {.name = "a run",
       .args = {"--quiet", "-q", "-o", "out.txt", "good.txt"},
       .files = good,
       .answers = {{kNasdaqPath, {200, listing({"AAPL"})}}},
       .quiet = true,
       .wantOutput = "AAPL AAA BBB "},
      {.name = "shortened, after the files",
       .args = {"-o", "out.txt", "good.txt", "--qu"},
       .files = good,
       .quiet = true,
       .wantOutput = "AAA BBB "},
      {.name = "nothing to do",
       .args = {"--quiet", "-o", "out.txt"},
       .quiet = true},
      // The changes' line goes where every console line goes: nowhere.
      {.name = "with the changes",
       .args = {"--quiet", "--diff", "c.txt", "-o", "out.txt", "good.txt"},
       .files = good,
       .quiet = true,
       .outputBefore = "OLD ",
       .wantOutput = "AAA BBB ",
       .wantFiles = {{"c.txt", "+AAA\n+BBB\n-OLD\n"}}},
      {.name = "the list to standard output, alone",
       .args = {"--quiet", "-o", "/dev/stdout", "good.txt"},
       .files = good,
       .quiet = true,
       .wantOut = "AAA BBB "},
      {.name = "a failed download",
       .args = {"--quiet", "-q", "-o", "out.txt", "good.txt"},
       .files = good,
       .answers = {{kNasdaqPath, {404, ""}}},
       .quiet = true,
       .wantErr = "symlist: <host>" + kNasdaqPath + ": HTTP status 404\n",
       .wantStatus = 1},
      {.name = "a command-line error",
       .args = {"--quiet", "-x", "-o", "out.txt"},
       .quiet = true,
       .wantErr = "symlist: unrecognised option '-x'\n",
       .wantStatus = 2},
      {.name = "the help text, asked for",
       .args = {"-?", "--quiet"},
       .quiet = true,
       .wantOut = "<help>"},
      // The word as a value, or as a file after "--": no --quiet.
      {.name = "an output named --quiet",
       .args = {"-o", "--quiet", "good.txt"},
       .files = good,
       .wantOut = created("--quiet"),
       .wantFiles = {{"--quiet", "AAA BBB "}}},
      {.name = "a file named --quiet",
       .args = {"-o", "out.txt", "--", "--quiet"},
       .files = {{"--quiet", "QQQ\n"}},
       .wantOut = created(),
       .wantOutput = "QQQ "},
  };
  for (const Case& c : kCases) runCase(c);
}

// Out of memory while the words are copied for the parse: an unexpected
// error that says what was being done (status 1), never a command-line
// error, and with --quiet nothing on standard output, since --quiet is
// known before anything can run out. 18,000 words of 100 bytes, under
// limits of address space from where memory runs out as they are copied to
// where they are read whole (and name files that do not exist).
TEST(CommandLineTest, OutOfMemoryWhileTheWordsAreCopied) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  std::vector<std::string> words;
  for (int i = 0; i < 18'000; ++i) {
    std::string word = "w" + std::to_string(100'000 + i);
    word.resize(100, 'x');
    words.push_back(word);
  }
  const std::string outOfMemory =
      "symlist: out of memory while reading the command line\n";
  const std::string noFile =
      "symlist: " + words[0] + ": No such file or directory\n";
  const struct {
    long limitKb;
    bool quiet;
    bool runsOut;
  } kCases[] = {
      {11'000, true, true},  {13'000, true, true},   {40'000, true, false},
      {11'000, false, true}, {40'000, false, false},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"-o", "out.txt"};
    if (c.quiet) args.push_back("--quiet");
    args.insert(args.end(), words.begin(), words.end());
    TempDir dir;
    const RunResult run =
        runSymlist(args, dir.path(), {.memoryLimitKb = c.limitKb});
    SCOPED_TRACE(std::to_string(c.limitKb) +
                 (c.quiet ? " KB, --quiet" : " KB"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.runsOut ? outOfMemory : noFile);
    EXPECT_EQ(run.out,
              c.quiet ? ""
              : c.runsOut
                  ? kBanner +
                        "Unexpected error: out of memory while reading the "
                        "command line\n"
                  : kBanner + "Input symbols file error\n");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
  }
}

// --version prints one line and nothing else happens, whatever else the
// command line holds before a "--".
TEST(CommandLineTest, VersionIsOneLineAndNothingElse) {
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

TEST(CommandLineTest, Errors) {
  const std::map<std::string, std::string> good = {{"good.txt", "AAA BBB\n"},
                                                   {"good2.txt", "CCC\n"}};
  // The row of the command-line error `message`.
  const auto refused = [&good](const char* name, std::vector<std::string> args,
                               const std::string& message) {
    return Case{.name = name,
                .args = std::move(args),
                .files = good,
                .setup =
                    [](const TempDir& dir) {
                      symlink("loop", dir.file("loop").c_str());
                    },
                .wantOut = message + "\n<help>",
                .wantErr = "symlist: " + message + "\n",
                .wantStatus = 2,
                .wantRequests = std::vector<std::string>{}};
  };
  const Case kCases[] = {
      refused("no output name", {"good.txt"}, "No output file specified"),
      refused("unknown option", {"-o", "out.txt", "-x", "good.txt"},
              "unrecognised option '-x'"),
      refused("placeholder in an unknown option",
              {"-o", "out.txt", "--%option%"},
              "unrecognised option '--%option%'"),
      refused("repeated option", {"-o", "out.txt", "-o", "good2.txt"},
              "option '--output' cannot be specified more than once"),
      refused("an unknown security type",
              {"-q", "--types", "common,stock", "-o", "out.txt"},
              "the argument ('common,stock') for option '--types' is "
              "invalid: 'stock' is no type; each type is one of common, "
              "preferred, warrant, right, unit, note, etf, fund, money-market, "
              "uit or other"),
      refused("a blank after a comma of --types",
              {"-q", "--types", "common,", "preferred", "-o", "out.txt"},
              "the argument ('common,') for option '--types' is invalid: an "
              "empty type: a list of types holds no blanks (--types "
              "common,preferred); each type is one of common, preferred, "
              "warrant, right, unit, note, etf, fund, money-market, uit or "
              "other"),
      refused("an unknown column",
              {"-q", "--format", "csv", "--columns", "symbol,sector", "-o",
               "out.txt"},
              "the argument ('symbol,sector') for option '--columns' is "
              "invalid: 'sector' is no column; each column is one of symbol, "
              "name, exchange, type, source, etf, market_category, "
              "financial_status, round_lot, listing_symbol, cqs_symbol, "
              "nasdaq_symbol, fund_family, cik or issuer"),
      refused("--columns without csv or json",
              {"-q", "--columns", "symbol,name", "-o", "out.txt"},
              "option '--columns' cannot be given with the format spaces: "
              "only csv and json have columns"),
      refused("-t with another notation",
              {"-q", "-t", "--rewrite", "dash", "-o", "out.txt"},
              "option '--notransform' cannot be given with '--rewrite "
              "dash': --notransform is --rewrite none"),
      refused("--diff names the output",
              {"-o", "out.txt", "--diff", "./out.txt", "good.txt"},
              "the argument ('./out.txt') for option '--diff' is invalid: it "
              "names the output file"),
      refused("--diff names an input",
              {"-o", "out.txt", "--diff", "good2.txt", "good.txt", "good2.txt"},
              "the argument ('good2.txt') for option '--diff' is invalid: it "
              "names an input file"),
      // A name that cannot be followed may be the output: never taken for
      // another file.
      refused("--diff names a loop of links",
              {"-o", "out.txt", "--diff", "loop", "good.txt"},
              "the argument ('loop') for option '--diff' is invalid: it "
              "cannot be told from the output file: Too many levels of "
              "symbolic links"),
  };
  for (const Case& c : kCases) runCase(c);
}

// The words come from argv: a link of another name is the program as
// invoked, and /proc is not needed.
TEST(CommandLineTest, InvokedThroughALinkOfAnotherName) {
  runCase({.name = "sl",
           .args = {"-o", "out.txt", "symlist-watch.txt"},
           .files = {{"symlist-watch.txt", "WATCH"}},
           .options = {.program = "./sl"},
           .setup =
               [](const TempDir& dir) {
                 symlink(SYMLIST_BINARY, dir.file("sl").c_str());
               },
           .wantOut = created(),
           .wantOutput = "WATCH "});
}

TEST(CommandLineTest, RunsWithoutProc) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime reads /proc itself";
  if (!canMount()) GTEST_SKIP() << "cannot make a mount namespace here";
  runCase({.name = "an empty /proc",
           .args = {"-o", "out.txt", "in.txt"},
           .files = {{"in.txt", "A symlist B"}},
           .options = {.hideProc = true},
           .wantOut = created(),
           .wantOutput = "A symlist B "});
}

// Where no thread can be started, the files are read after the downloads
// and the duplicate rule runs on one thread: the same run, the same list.
TEST(CommandLineTest, RunsWhereNoThreadCanBeStarted) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' runtime starts threads of its own";
  }
  // Root is not bound by the limit of processes.
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  runCase({.name = "one process at most",
           .args = {"-qa", "-o", "out.txt", "mine.txt"},
           .files = {{"mine.txt", "msft AAPL ZZZ\n"}},
           .answers = {{kNasdaqPath, {200, listing({"AAPL", "MSFT", "BRK/B"})}},
                       {kAmexPath, {200, listing({"GLD", "MSFT"})}}},
           .options = {.processLimit = 1, .unprivileged = true},
           .setup = [](const TempDir& dir) { chmod(dir.path().c_str(), 0777); },
           .wantOut = "Downoading NASDAQ symbols...\n"
                      "Downloading AMEX symbols...\n" +
                      created(),
           .wantOutput = "AAPL MSFT BRK-B GLD msft ZZZ "});
}

}  // namespace
