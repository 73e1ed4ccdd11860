#include "app/word_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "oracles.h"

namespace po = boost::program_options;

namespace {}  // namespace

void PrintTo(const WordRun& run, std::ostream* out) {
  *out << "{" << run.start << (run.files ? ", files}" : ", parser}");
}

namespace {

const po::options_description& options() { return commandLineOptions(); }

std::string parsedInRuns(const std::vector<std::string>& words,
                         std::size_t length) {
  return commandLineParsedInRuns(words, length);
}

// Words of every kind the parser tells apart: options long, shortened and
// short, alone, with '=' and in groups, options that wait for a value and
// their values, "--" and "-", files, unknown and ambiguous options.
const std::vector<std::string> kWords = {
    "a.txt",       "b",
    "-",           "--",
    "-q",          "-n",
    "-a",          "-d",
    "-t",          "-o",
    "-?",          "-qo",
    "-qa",         "-nqa",
    "-ox",         "-qox",
    "-x",          "-qx",
    "--nyse",      "--nasdaq",
    "--arca",      "--ar",
    "--a",         "--output",
    "--out",       "--output=y",
    "--o=z",       "--symbolsfile",
    "--sym",       "--symbolsfile=f",
    "--s=g",       "--types",
    "--ty=common", "common",
    "--rewrite",   "cqs",
    "--format",    "csv",
    "--lines",     "--diff",
    "d.txt",       "--help",
    "--he",        "--version",
    "--nosuch",    "--nyse=yes",
    "--output=",   "--=x",
    "---",         "-o-",
    "--lines=",
};

// Cut into runs of every length, any command line parses as it would at
// once: the same values in the same order, or the same first error.
TEST(WordRunsTest, RunsParseAsTheWhole) {
  std::mt19937 random(17);
  for (int line = 0; line < 3'000; ++line) {
    std::vector<std::string> words(random() % 24);
    for (std::string& word : words) word = kWords[random() % kWords.size()];
    const std::string whole = parsedInRuns(words, 0);
    for (std::size_t length : {1, 2, 5}) {
      ASSERT_EQ(parsedInRuns(words, length), whole)
          << testing::PrintToString(words) << " in runs of " << length;
    }
  }
}

// Runs are cut only where a word starts afresh, and as soon as the length
// is reached; a word that starts afresh and is no option is a file.
TEST(WordRunsTest, WhereRunsStart) {
  constexpr bool kFiles = true, kParser = false;
  static const struct {
    std::vector<std::string> words;
    std::vector<WordRun> want;
  } kCases[] = {
      {{}, {}},
      {{"a", "b", "-", ""}, {{0, kFiles}}},
      {{"-o", "x", "-q", "a"}, {{0, kParser}, {2, kParser}, {3, kFiles}}},
      {{"-o", "-o", "-q"}, {{0, kParser}, {2, kParser}}},
      {{"--types", "common", "--output=x", "--out", "y"},
       {{0, kParser}, {2, kParser}, {3, kParser}}},
      {{"-qo", "x", "-qox", "b"}, {{0, kParser}, {2, kParser}, {3, kFiles}}},
      {{"-q", "--", "-o", "x", "--"}, {{0, kParser}, {1, kParser}}},
      {{"-o", "--", "a", "b"}, {{0, kParser}, {2, kFiles}}},
      // --symbolsfile=FILE and the pair --symbolsfile FILE give files; an
      // empty one, or an option after the name, is the parser's.
      {{"--symbolsfile", "a", "b", "--s", "c", "--sym=d", "-"}, {{0, kFiles}}},
      {{"--symbolsfile=", "a", "--symbolsfile", "-q", "--s", "--"},
       {{0, kParser}, {1, kFiles}, {2, kParser}, {4, kParser}}},
      {{"--a", "x", "-x", "y"},
       {{0, kParser}, {1, kFiles}, {2, kParser}, {3, kFiles}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(wordRuns(c.words, options(), "symbolsfile", 1), c.want)
        << testing::PrintToString(c.words);
  }
  EXPECT_EQ(
      wordRuns({"-q", "-a", "-n", "-d", "-t"}, options(), "symbolsfile", 2),
      (std::vector<WordRun>{{0, kParser}, {2, kParser}, {4, kParser}}));
}

// A shortened name that an older option shares with late ones is the older
// option's; a name that is whole, shortens two older options or none, or
// stands after "--", is left as it is.
TEST(WordRunsTest, ShortenedNamesYieldToTheOlderOption) {
  po::options_description first, second;
  first.add_options()("cboe", "")("columns", po::value<std::string>(), "")(
      "nasdaq", "")("nyse", "")("nz", "");
  second.add_options()("col", "")("color", "");
  const std::vector<std::string> kFirstLate = {"columns", "nz"};
  const std::vector<std::string> kSecondLate = {"col"};
  static const struct {
    bool second;  // the table of col (late) and color
    std::vector<std::string> words, want;
  } kCases[] = {
      {false, {"--c"}, {"--cboe"}},
      {false, {"--c=x", "a.txt"}, {"--cboe=x", "a.txt"}},
      {false, {"--co"}, {"--co"}},            // a late option's alone
      {false, {"--n"}, {"--n"}},              // two older options'
      {false, {"--ny"}, {"--ny"}},            // no late option's
      {false, {"--", "--c"}, {"--", "--c"}},  // a file
      {false, {"-c"}, {"-c"}},
      {true, {"--co"}, {"--color"}},
      {true, {"--col"}, {"--col"}},  // whole, though color starts so
  };
  for (const auto& c : kCases) {
    std::vector<std::string> words = c.words;
    yieldToOlder(words, c.second ? second : first,
                 c.second ? kSecondLate : kFirstLate);
    EXPECT_EQ(words, c.want) << c.words[0];
  }
}

}  // namespace
