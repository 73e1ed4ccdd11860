#include "app/word_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "app/option_table.h"
#include "oracles.h"
#include "parse_words.h"

void PrintTo(const WordRun& run, std::ostream* out) {
  *out << "{" << run.start << (run.files ? ", files}" : ", parser}");
}

namespace {

const OptionTable& options() { return commandLineOptions(); }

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
    "---o",        "---q",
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
      // The parser takes ---o for --output: a "-o" after the "--" is the
      // short option's whole name (found by fuzzing).
      {{"---o", "x", "a"}, {{0, kParser}, {2, kFiles}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(wordRuns(c.words, options(), 1), c.want)
        << testing::PrintToString(c.words);
  }
  EXPECT_EQ(
      wordRuns({"-q", "-a", "-n", "-d", "-t"}, options(), 2),
      (std::vector<WordRun>{{0, kParser}, {2, kParser}, {4, kParser}}));
}

// A shortened name that an older option shares with later ones is the
// older option's; a name that is whole, shortens two options of the same
// age or one option alone, or stands after "--", is left as it is.
TEST(CommandWordsTest, ShortenedNamesYieldToTheOlderOption) {
  const auto row = [](const char* name, int since,
                      OptionKind kind = OptionKind::kSwitch) {
    return OptionRow{OptionId::kHelp, name, 0, nullptr, "", kind, since};
  };
  const OptionTable first({row("cboe", 0),
                           row("columns", 1, OptionKind::kValue),
                           row("nasdaq", 0), row("nyse", 0), row("nz", 1)});
  const OptionTable second({row("col", 1), row("color", 0)});
  const OptionTable third({row("alpha", 0), row("amber", 1), row("ash", 2)});
  static const struct {
    int table;  // first, second (col, then color) or third
    std::vector<std::string> words, want;
  } kCases[] = {
      {0, {"--c"}, {"--cboe"}},
      {0, {"--c=x", "a.txt"}, {"--cboe=x", "a.txt"}},
      {0, {"--co"}, {"--co"}},            // a later option's alone
      {0, {"--n"}, {"--n"}},              // two older options'
      {0, {"--ny"}, {"--ny"}},            // no later option's
      {0, {"--", "--c"}, {"--", "--c"}},  // a file
      {0, {"-c"}, {"-c"}},
      {1, {"--co"}, {"--color"}},
      {1, {"--col"}, {"--col"}},  // whole, though color starts so
      // Three ages: the oldest option that the name shortens.
      {2, {"--a"}, {"--alpha"}},
      {2, {"--a", "--am"}, {"--alpha", "--am"}},
  };
  for (const auto& c : kCases) {
    const OptionTable& table = c.table == 0 ? first
                               : c.table == 1 ? second
                                              : third;
    std::vector<std::string> words = {"symlist"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const std::vector<const char*> argv = argvOf(words);
    EXPECT_EQ(CommandWords(argv, "symlist", table).prepared(), c.want)
        << c.words[0];
  }
}

}  // namespace
