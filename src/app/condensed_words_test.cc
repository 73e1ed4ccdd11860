#include "app/condensed_words.h"

#include <gtest/gtest.h>

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <random>
#include <string>
#include <vector>

namespace po = boost::program_options;

namespace {

// Options of the shapes that the command line has: files (multitoken and
// positional), an option with a value, switches, short and long.
po::options_description options() {
  po::options_description description("Command line options");
  description.add_options()("help,?", "help")(
      "symbolsfile", po::value<std::vector<std::string>>()->multitoken(),
      "files")("output,o", po::value<std::string>(), "output")(
      "nyse,n", "nyse")("nasdaq,q", "nasdaq")("sort", "sort")(
      "diff", po::value<std::string>(), "diff");
  return description;
}

// What the parser makes of `words`: every option and its values in the
// order of the options, the files expanded by `condensed` when given, or the
// parser's error.
std::string parsed(const std::vector<std::string>& words,
                   CondensedWords* condensed) {
  const po::options_description description = options();
  po::positional_options_description positional;
  positional.add("symbolsfile", -1);
  po::variables_map vm;
  try {
    po::store(po::command_line_parser(words)
                  .options(description)
                  .positional(positional)
                  .run(),
              vm);
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
  std::string text;
  for (const auto& [name, value] : vm) {
    text += "[" + name;
    if (name == "symbolsfile") {
      std::vector<std::string> files;
      for (const std::string& file : value.as<std::vector<std::string>>()) {
        if (condensed != nullptr) {
          condensed->expand(file, files);
        } else {
          files.push_back(file);
        }
      }
      for (const std::string& file : files) text += " " + file;
    } else if (name == "output" || name == "diff") {
      text += " " + value.as<std::string>();
    }
    text += "]";
  }
  return text;
}

// Random command lines of the words that matter to the condensing: plain
// words, files given by --symbolsfile in each form, options that wait for a
// value, switches, "--", repeats and words of no option. Condensed, they
// parse as they do whole.
TEST(CondensedWordsTest, CommandLinesParseAsTheyDoWhole) {
  static const char* const kWords[] = {
      "a",  "b",     "",   "-",        "--symbolsfile", "--symbolsfile=c",
      "--sym=d",     "--s", "--s=e",   "--symbolsfile=", "-o",
      "--output",    "--out=f",        "-q",            "-qn",
      "-n", "--sort", "--so", "--",    "--diff",        "--diff=g",
      "-x", "--nosuch", "--s=-h", "-?",
  };
  std::mt19937 random(1216);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (std::size_t n = random() % 12; n > 0; --n) {
      words.push_back(kWords[random() % std::size(kWords)]);
      // Runs of one word now and then.
      for (std::size_t repeat = random() % 8 == 0 ? random() % 4 : 0;
           repeat > 0; --repeat) {
        words.push_back(words.back());
      }
    }
    std::vector<std::string> condensed = words;
    CondensedWords runs(condensed, options());
    const std::string got = parsed(condensed, &runs);
    ASSERT_EQ(got, parsed(words, nullptr))
        << testing::PrintToString(words) << " condensed to "
        << testing::PrintToString(condensed);
  }
}

// The words that the parser sees: runs of files are one word after their
// first, and three equal words are two.
TEST(CondensedWordsTest, RunsBecomeOneWord) {
  static const struct {
    std::vector<std::string> words;
    std::size_t wantCount;
  } kCases[] = {
      {{"a", "b", "c", "d"}, 2},
      {{"--symbolsfile=a", "--symbolsfile=b", "--sym=c"}, 2},
      {{"--symbolsfile", "a", "--symbolsfile", "b", "--symbolsfile", "c"}, 3},
      {{"-o", "x", "a", "b"}, 3},
      {{"-q", "-q", "-q", "-q"}, 2},
      {{"--", "-q", "-q", "-q", "a"}, 3},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> words = c.words;
    const CondensedWords runs(words, options());
    EXPECT_EQ(words.size(), c.wantCount) << testing::PrintToString(c.words);
  }
}

}  // namespace
