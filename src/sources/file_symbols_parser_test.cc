#include "sources/file_symbols_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "oracles.h"
#include "run_binary.h"

namespace {

using Symbols = std::vector<std::string>;

// The symbols of `text` read as one stream.
Symbols parseText(const std::string& text, bool unique = false) {
  FileSymbolsParser parser({}, unique, nullptr);
  std::istringstream stream(text);
  parser.parseStream(stream);
  return parser.takeSymbols()->toVector();
}

TEST(FileSymbolsParserTest, LinesAndTokens) {
  static const struct {
    std::string text;
    Symbols want;
  } kCases[] = {
      {"AAA, BBB;;CCC\n# list\n  DDD\tEEE\n",
       {"AAA", "BBB", "CCC", "DDD", "EEE"}},
      // Comments only at the very start of a line.
      {"  # note", {"#", "note"}},
      {"#AAA,BBB", {}},
      {"// AAA", {}},
      {"//", {}},
      {"/", {"/"}},
      {"/A", {"/A"}},
      {"A#B C//D", {"A#B", "C//D"}},
      {"\t#x", {"#x"}},
      // All four delimiters, in any number; no empty tokens.
      {"A,,B", {"A", "B"}},
      {" ,;\t ", {}},
      {"A;B\tC D,E", {"A", "B", "C", "D", "E"}},
      {",A,", {"A"}},
      // Line ends: CR LF is a line end, a lone CR is text.
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\rB\n", {"A\rB"}},
      {"A\r", {"A\r"}},
      {"A\r\r\n", {"A\r"}},
      {"#c\r\n\r\n\nB", {"B"}},
      {"", {}},
      {"\n\n", {}},
      // Every other byte belongs to the symbol.
      {"\xEF\xBB\xBF"
       "AAA \"Q\" \xE9\xFF",
       {"\xEF\xBB\xBF"
        "AAA",
        "\"Q\"", "\xE9\xFF"}},
      {std::string("A\0B C\n", 6), {std::string("A\0B", 3), "C"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parseText(c.text), c.want) << testing::PrintToString(c.text);
  }
}

TEST(FileSymbolsParserTest, LinesAcrossReadBlocksAgreeWithAPlainReading) {
  // Lines of every length around the 64 KiB read block, with CR LF split
  // over a block boundary among them.
  std::string crlfOnBoundary(65535, 'A');
  crlfOnBoundary += "\r\nB\r";
  EXPECT_EQ(parseText(crlfOnBoundary),
            (Symbols{std::string(65535, 'A'), "B\r"}));
  std::mt19937 random(99);
  static const char kBytes[] = {'a', 'B', ' ', ',', '\t', '\r', '\n', '#', '/'};
  for (int round = 0; round < 20; ++round) {
    std::string text(random() % 300000, ' ');
    for (char& c : text) c = kBytes[random() % sizeof kBytes];
    // Now and then a long run without any line end.
    text.insert(random() % (text.size() + 1),
                std::string(random() % 140000, 'z'));
    ASSERT_EQ(parseText(text), readSymbolsPlainly(text, false))
        << "round " << round;
    ASSERT_EQ(parseText(text, true), readSymbolsPlainly(text, true))
        << "round " << round;
  }
}

TEST(FileSymbolsParserTest, VeryLongLineIsOneSymbol) {
  const std::string symbol(5'000'000, 'Z');
  EXPECT_EQ(parseText("A " + symbol + " B"), (Symbols{"A", symbol, "B"}));
}

TEST(FileSymbolsParserTest,
     UniqueRuleIgnoresAsciiCaseAndKeepsTheFirstSpelling) {
  EXPECT_EQ(parseText("ABC,abc;Abc", true), Symbols{"ABC"});
  EXPECT_EQ(parseText("ABC,abc;Abc", false), (Symbols{"ABC", "abc", "Abc"}));
  // Only A-Z fold: other bytes must match exactly.
  EXPECT_EQ(parseText("\xC4 \xE4 X- x-", true),
            (Symbols{"\xC4", "\xE4", "X-"}));
}

class SymbolsFilesTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    writeFile(dir_.file(name), text);
    return dir_.file(name);
  }
  TempDir dir_;
};

TEST_F(SymbolsFilesTest, UniqueRuleSpansFilesInOrder) {
  std::string a = write("a.txt", "msft IBM\r\n");
  std::string b = write("b.txt", "MSFT T ibm\n");
  EXPECT_EQ(parseSymbolsFiles({a, b}, true, nullptr)->toVector(),
            (Symbols{"msft", "IBM", "T"}));
  EXPECT_EQ(parseSymbolsFiles({a, "", b, a}, false, nullptr)->toVector(),
            (Symbols{"msft", "IBM", "MSFT", "T", "ibm", "msft", "IBM"}));
  EXPECT_EQ(parseSymbolsFiles({a, a}, true, nullptr)->toVector(),
            (Symbols{"msft", "IBM"}));
  EXPECT_TRUE(parseSymbolsFiles({}, true, nullptr)->empty());
}

TEST_F(SymbolsFilesTest, UnreadableFileRaisesAfterEarlierFiles) {
  std::string a = write("a.txt", "AAA\n");
  static const char* const kBad[] = {"missing.txt", "."};
  for (const char* bad : kBad) {
    EXPECT_THROW(parseSymbolsFiles({a, dir_.file(bad)}, true, nullptr),
                 vorlan::FileSymbolsParserException)
        << bad;
  }
}

TEST_F(SymbolsFilesTest, DirectoryIsAReadErrorNotAnEndlessLoop) {
  FileSymbolsParser parser({}, true, nullptr);
  try {
    parser.parseFile(dir_.path());
    FAIL() << "a directory was read as a symbols file";
  } catch (const vorlan::FileSymbolsParserException& e) {
    EXPECT_EQ(e.message(), "Could not read symbols file:");
  }
  try {
    parser.parseFile(dir_.file("missing"));
    FAIL() << "a missing file was read";
  } catch (const vorlan::FileSymbolsParserException& e) {
    EXPECT_EQ(e.message(), "Could not open symbols file:");
  }
  EXPECT_FALSE(parser.parseFile(""));
}

// Maps every token to the same text, to show the unique rule looks at tokens.
class Constant : public SymbolTransformer {
 public:
  std::string transform(const std::string& token) override {
    seen += token + "|";
    return "SAME";
  }
  std::string seen;
};

TEST_F(SymbolsFilesTest, TransformerRunsAfterTheUniqueRule) {
  std::string a = write("a.txt", "X y x Y");
  Constant transformer;
  EXPECT_EQ(parseSymbolsFiles({a}, true, &transformer)->toVector(),
            (Symbols{"SAME", "SAME"}));
  EXPECT_EQ(transformer.seen, "X|y|");
}

}  // namespace
