#include "sources/file_symbols_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "contents.h"
#include "oracles.h"
#include "run_binary.h"

namespace {

using Symbols = std::vector<std::string>;

// The symbols of `text` fed to the parser in pieces that end at `cuts`.
Symbols parseText(const std::string& text, bool unique = false,
                  const std::vector<std::size_t>& cuts = {}) {
  FileSymbolsParser parser(unique, nullptr);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    parser.feed(std::string_view(text).substr(from, cut - from));
    from = cut;
  }
  parser.feed(std::string_view(text).substr(from));
  parser.endOfFile();
  return symbolsOf(*parser.takeSymbols());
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
      {"AAA \"Q\" \xE9\xFF\xEF\xBB\xBF",
       {"AAA", "\"Q\"", "\xE9\xFF\xEF\xBB\xBF"}},
      // A UTF-8 byte-order mark at the start of the file is none of its
      // text: the first line is a comment all the same.
      {"\xEF\xBB\xBF# saved by Excel\nA,B", {"A", "B"}},
      {"\xEF\xBB\xBF"
       "AAA",
       {"AAA"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", {"\xEF\xBB\xBF"}},
      {"A\n\xEF\xBB\xBF# x", {"A", "\xEF\xBB\xBF#", "x"}},
      // The start of a mark that is none is text.
      {"\xEF\xBBX", {"\xEF\xBBX"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"\xEF # x", {"\xEF", "#", "x"}},
      {std::string("A\0B C\n", 6), {std::string("A\0B", 3), "C"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parseText(c.text), c.want) << testing::PrintToString(c.text);
  }
}

// A file arrives in blocks that may cut a line, a token, a CR LF or a "//"
// anywhere: every cut must give the symbols of the whole text.
TEST(FileSymbolsParserTest, PiecesCutAnywhereGiveTheSymbolsOfTheWholeText) {
  static const char* const kTexts[] = {
      "AAA, BBB;;CCC\r\n# list\r\n  DDD\tEEE\r\n",
      "// x y\n/A /\n#z\n/\n//\r\nQ\r\r\n  # k\nEND",
      "A\r\n\r\nb a B\rc\r",
      // An empty line right at a cut must not glue its LF to the next token.
      "AB\n\nCD",
      // A byte-order mark cut anywhere, and the start of one that is none.
      "\xEF\xBB\xBF# saved\r\nA B",
      "\xEF\xBBX Y\n",
  };
  for (const char* text : kTexts) {
    const std::string whole(text);
    for (bool unique : {false, true}) {
      const Symbols want = readSymbolsPlainly(whole, unique);
      ASSERT_EQ(parseText(whole, unique), want) << whole;
      for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        ASSERT_EQ(parseText(whole, unique, {cut}), want)
            << testing::PrintToString(whole) << " cut at " << cut;
        // A one-byte piece at every position.
        if (cut < whole.size()) {
          ASSERT_EQ(parseText(whole, unique, {cut, cut + 1}), want)
              << testing::PrintToString(whole) << " byte at " << cut;
        }
      }
    }
  }
}

TEST(FileSymbolsParserTest, RandomTextsInRandomPiecesAgreeWithAPlainReading) {
  std::mt19937 random(99);
  static const char kBytes[] = {'a', 'B', ' ', ',', '\t', '\r', '\n', '#', '/'};
  for (int round = 0; round < 20; ++round) {
    std::string text(random() % 300000, ' ');
    for (char& c : text) c = kBytes[random() % sizeof kBytes];
    // Now and then a long run without any line end.
    text.insert(random() % (text.size() + 1),
                std::string(random() % 140000, 'z'));
    std::vector<std::size_t> cuts;
    for (std::size_t at = random() % 5000; at < text.size();
         at += 1 + random() % 70000) {
      cuts.push_back(at);
    }
    ASSERT_EQ(parseText(text, false, cuts), readSymbolsPlainly(text, false))
        << "round " << round;
    ASSERT_EQ(parseText(text, true, cuts), readSymbolsPlainly(text, true))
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
  const std::string a = write("a.txt", "msft IBM\r\n");
  const std::string b = write("b.txt", "MSFT T ibm\n");
  const struct {
    std::vector<std::string> files;
    bool unique;
    Symbols want;
  } kCases[] = {
      {{a, b}, true, {"msft", "IBM", "T"}},
      {{a, "", b, a},
       false,
       {"msft", "IBM", "MSFT", "T", "ibm", "msft", "IBM"}},
      {{a, a}, true, {"msft", "IBM"}},  // the same file twice adds nothing
      {{}, true, {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(symbolsOf(*parseSymbolsFiles(c.files, c.unique, nullptr)), c.want)
        << testing::PrintToString(c.files) << (c.unique ? " unique" : "");
  }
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

TEST_F(SymbolsFilesTest, FailuresNameTheFileAndTheSystemError) {
  FileSymbolsParser parser(true, nullptr);
  static const struct {
    std::string name, want;
  } kCases[] = {
      // A directory opens, then fails to read: not an endless loop.
      {".", ".: Is a directory"},
      {"missing", "missing: No such file or directory"},
  };
  for (const auto& c : kCases) {
    try {
      parser.parseFile(dir_.file(c.name));
      FAIL() << c.name << " was read as a symbols file";
    } catch (const vorlan::FileSymbolsParserException& e) {
      EXPECT_EQ(e.reason(), dir_.path() + "/" + c.want);
    }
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
  EXPECT_EQ(symbolsOf(*parseSymbolsFiles({a}, true, &transformer)),
            (Symbols{"SAME", "SAME"}));
  EXPECT_EQ(transformer.seen, "X|y|");
}

}  // namespace
