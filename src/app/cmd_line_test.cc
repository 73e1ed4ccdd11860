#include "app/cmd_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// What a parse left behind, as one comparable text.
std::string settings(const CmdLine& c) {
  std::string files;
  for (const auto& f : c.symbolsFiles()) files += "[" + f + "]";
  std::string others;
  for (ExchangeId id :
       {ExchangeId::kArca, ExchangeId::kCboe, ExchangeId::kIex}) {
    if (c.exchanges().contains(id)) {
      others += "[" + std::string(exchange(id).option) + "]";
    }
  }
  return "files=" + files + " output=[" + c.outputFile() + "] " +
         (c.nyse() ? "n" : "") + (c.nasdaq() ? "q" : "") +
         (c.amex() ? "a" : "") + others + (c.allowDupes() ? "d" : "") +
         (c.transform() ? "" : "t") + (c.excludeEtfs() ? "[excludeetfs]" : "") +
         (c.help() ? " help" : "");
}

struct Outcome {
  std::string settingsOrError;  // settings() after success, else the message
  bool printedHelp;
};

Outcome parse(const Words& words, const std::string& title = "symlist") {
  CmdLine cmdLine;
  testing::internal::CaptureStdout();
  try {
    cmdLine.parse(words, title);
  } catch (const CmdLineException& e) {
    bool printed = !testing::internal::GetCapturedStdout().empty();
    return {"error: " + e.message(), printed};
  }
  std::string out = testing::internal::GetCapturedStdout();
  return {settings(cmdLine), !out.empty()};
}

TEST(CmdLineTest, AcceptedCommandLines) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist", "-o", "out.txt"}, "files= output=[out.txt] "},
      {{"symlist", "--output=out.txt"}, "files= output=[out.txt] "},
      {{"symlist", "-oout.txt"}, "files= output=[out.txt] "},
      {{"symlist", "--out", "o"}, "files= output=[o] "},  // a prefix
      {{"symlist", "-nqa", "-o", "x"}, "files= output=[x] nqa"},
      {{"symlist", "-q", "-o", "x"}, "files= output=[x] q"},
      {{"symlist", "--nyse", "--amex", "-o", "x"}, "files= output=[x] na"},
      {{"symlist", "-t", "-d", "-o", "x"}, "files= output=[x] dt"},
      {{"symlist", "--allowdupes", "--notransform", "-o", "x"},
       "files= output=[x] dt"},
      {{"symlist", "a.txt", "-o", "out.txt", "b.txt", "--symbolsfile", "c.txt",
        "d.txt"},
       "files=[a.txt][b.txt][c.txt][d.txt] output=[out.txt] "},
      {{"symlist", "/tmp/x y.txt", "-o", "o", ""},
       "files=[/tmp/x y.txt][] output=[o] "},
      // A slash does not start an option.
      {{"symlist", "/o", "-o", "x"}, "files=[/o] output=[x] "},
      // Own-name removal: the path in any letter case, or the bare title.
      {{"/usr/LOCAL/bin/SymList", "-o", "x"}, "files= output=[x] "},
      {{"SYMLIST", "-o", "x"}, "files= output=[x] "},
      // Only the first word that holds the title goes.
      {{"./symlist", "symlist-watch.txt", "-o", "x"},
       "files=[symlist-watch.txt] output=[x] "},
      // A first word without the title stays and becomes an input file.
      {{"runner", "-o", "x", "my-symlist.txt"}, "files=[runner] output=[x] "},
      // The exchanges without a short name, and ETFs left out.
      {{"symlist", "--arca", "--cboe", "--iex", "-o", "x"},
       "files= output=[x] [arca][cboe][iex]"},
      {{"symlist", "--excludeetfs", "-nqa", "--iex", "-o", "x"},
       "files= output=[x] nqa[iex][excludeetfs]"},
      // Prefixes that name one option.
      {{"symlist", "--ar", "--cb", "--ie", "--ex", "-o", "x"},
       "files= output=[x] [arca][cboe][iex][excludeetfs]"},
      // Every prefix that worked before still names the same option.
      {{"symlist", "--no", "--ny", "--na", "--am", "--al", "--s", "a.txt",
        "--o", "x"},
       "files=[a.txt] output=[x] nqadt"},
  };
  for (const auto& c : kCases) {
    Outcome got = parse(c.words);
    EXPECT_EQ(got.settingsOrError, c.want) << testing::PrintToString(c.words);
    EXPECT_FALSE(got.printedHelp) << testing::PrintToString(c.words);
  }
}

TEST(CmdLineTest, HelpWinsOverEverythingButAnError) {
  static const Words kCases[] = {
      {"symlist", "-?"},
      {"symlist", "--help"},
      {"symlist", "--help", "-o", "out.txt", "-n"},
      {"symlist", "a.txt", "-?"},
  };
  for (const auto& words : kCases) {
    Outcome got = parse(words);
    EXPECT_EQ(got.settingsOrError, "files= output=[]  help")
        << testing::PrintToString(words);
    EXPECT_TRUE(got.printedHelp);
  }
}

TEST(CmdLineTest, RejectedCommandLines) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist"}, "error: No output file specified"},
      {{"symlist", "a.txt", "-n"}, "error: No output file specified"},
      {{"symlist", "--help", "--nosuch"},
       "error: unrecognised option '--nosuch'"},
      {{"symlist", "-x", "-o", "o"}, "error: unrecognised option '-x'"},
      {{"symlist", "-o", "a.txt", "-o", "b.txt"},
       "error: option '--output' cannot be specified more than once"},
      {{"symlist", "-n", "-n", "-o", "out.txt"},
       "error: option '--nyse' cannot be specified more than once"},
      {{"symlist", "-o"},
       "error: the required argument for option '--output' is missing"},
      {{"symlist", "--nyse=yes", "-o", "x"},
       "error: option '--nyse' does not take any arguments"},
      {{"symlist", "--a", "-o", "x"},
       "error: option '--a' is ambiguous and matches '--allowdupes', "
       "'--amex', and '--arca'"},
      {{"symlist", "--arca", "--arca", "-o", "x"},
       "error: option '--arca' cannot be specified more than once"},
      {{"symlist", "--excludeetfs", "--ex", "-o", "x"},
       "error: option '--excludeetfs' cannot be specified more than once"},
      {{"symlist", "--iex=yes", "-o", "x"},
       "error: option '--iex' does not take any arguments"},
      {{"symlist", "-e", "-o", "x"}, "error: unrecognised option '-e'"},
      {{"symlist", "-O", "x"}, "error: unrecognised option '-O'"},
  };
  for (const auto& c : kCases) {
    Outcome got = parse(c.words);
    EXPECT_EQ(got.settingsOrError, c.want) << testing::PrintToString(c.words);
    EXPECT_FALSE(got.printedHelp) << testing::PrintToString(c.words);
  }
}

// Boost formats its error texts by replacing placeholders with the user's
// words until none is left; found by fuzzing, a word holding a placeholder
// made that endless.
TEST(CmdLineTest, PlaceholderInAWordDoesNotHangTheErrorText) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist", "--%option%"}, "error: unrecognised option '--%option%'"},
      {{"s", "--%original_token%-a", "-x"},
       "error: unrecognised option '--%original_token%-a'"},
      {{"symlist", "-o", "%value%", "-o", "%option%"},
       "error: option '--output' cannot be specified more than once"},
      {{"symlist", "--nyse=%value%%", "-o", "x"},
       "error: option '--nyse' does not take any arguments"},
      // Percent signs and the escape byte in values come back unchanged.
      {{"symlist", "-o", "100%.txt", "a%original_token%.txt", "\x01p%\x01"},
       "files=[a%original_token%.txt][\x01p%\x01] output=[100%.txt] "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parse(c.words).settingsOrError, c.want)
        << testing::PrintToString(c.words);
  }
}

TEST(RemoveOwnNameTest, RemovesAtMostTheFirstWordHoldingTheTitle) {
  static const struct {
    Words words;
    const char* title;
    Words want;
  } kCases[] = {
      {{"a", "B-Symlist", "symlist"}, "SYMLIST", {"a", "symlist"}},
      {{"a", "b"}, "symlist", {"a", "b"}},
      {{}, "symlist", {}},
      // An empty title is in every word.
      {{"anything", "-o", "x"}, "", {"-o", "x"}},
      // A link named sl removes its own word, not the user's file.
      {{"./sl", "symlist-watch.txt"}, "sl", {"symlist-watch.txt"}},
  };
  for (const auto& c : kCases) {
    Words words = c.words;
    removeOwnName(words, c.title);
    EXPECT_EQ(words, c.want) << testing::PrintToString(c.words);
  }
}

TEST(ProgramTitleTest, FileNameWithoutDirectoryAndExtension) {
  static const struct {
    const char* argv0;
    const char* want;
  } kCases[] = {
      {"symlist", "symlist"},
      {"/usr/bin/symlist", "symlist"},
      {"./sl", "sl"},
      {"C.d/symlist.exe", "symlist"},
      {"symlist.tar.gz", "symlist.tar"},
      {"/opt/.hidden", ".hidden"},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(programTitle(c.argv0), c.want) << c.argv0;
  }
}

TEST(CmdLineTest, HelpListsEveryOptionWithTheListingHost) {
  CmdLine cmdLine(std::cout, "http://127.0.0.1:9");
  testing::internal::CaptureStdout();
  cmdLine.parse({"symlist", "-?"}, "symlist");
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* text :
       {"Command line options:", "-? [ --help ]", "--symbolsfile arg",
        "-o [ --output ] arg", "-n [ --nyse ]", "-q [ --nasdaq ]",
        "-a [ --amex ]", "--arca", "--cboe", "--iex", "-d [ --allowdupes ]",
        "-t [ --notransform ]", "--excludeetfs",
        "optionsl, if present will prevent downloaded symbols",
        "NYSE symbols from \n                        http://127.0.0.1:9\n"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
  }
}

}  // namespace
