#include "sources/file_symbols_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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
      // A table, its header and rows cut anywhere.
      "\xEF\xBB\xBFName;\"Ticker\"\r\n\"a;b\";\"X\r\nY\"\r\nc;Z\r\n",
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

// A file whose first line is a table's header, as a spreadsheet saves it
// in csv, gives the values of its symbol or ticker column; symlist's own
// csv and json give their symbols; any other file is read as words.
TEST(FileSymbolsParserTest, TablesAndSymlistsOwnOutputs) {
  static const struct {
    std::string text;
    Symbols want;
  } kCases[] = {
      // Comma and semicolon, the column anywhere, named in any case.
      {"Ticker,Shares,Note\nAAPL,100,core\nmsft,50,\"buy on dip, hold\"\n",
       {"AAPL", "msft"}},
      {"Name;SYMBOL;Lot\r\nApple;AAPL;1\r\nBerkshire;BRK.B;2\r\n",
       {"AAPL", "BRK.B"}},
      {"symbol\nAAPL\nMSFT\n", {"AAPL", "MSFT"}},
      // Quoted names and values, doubled quotes, a line end in quotes; an
      // empty value, a short row and an empty line are no symbol.
      {"\"Note\",\"Ticker\"\n\"a, b\",\"X\"\"Y\"\n\"two\nlines\",Z\n,\n\nq\n"
       "p,\"\"\n",
       {"X\"Y", "Z"}},
      // A byte-order mark before the header; a last row without a line
      // end, of one byte.
      {"\xEF\xBB\xBFTicker\r\nT\r\nF", {"T", "F"}},
      // symlist's own csv and json.
      {"symbol,name,exchange,type,source\nAAPL,\"Apple, Inc.\",NASDAQ,common,\n"
       "MINE,,,,a.txt\n",
       {"AAPL", "MINE"}},
      {"[\n{\"symbol\":\"AAPL\",\"name\":null},\n{\"symbol\":\"B\\u00e9\"}\n]"
       "\n",
       {"AAPL", "B\xc3\xa9"}},
      {"[\r\n]\r\n", {}},
      // Words: no symbol or ticker column, or the first line no header.
      {"Name,Shares\nAAPL,100\n", {"Name", "Shares", "AAPL", "100"}},
      {"AAPL,symbols\n", {"AAPL", "symbols"}},
      {"# symbol\nAAPL\n", {"AAPL"}},
      {"[\nAAPL\n", {"[", "AAPL"}},
      {"symbol", {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parseText(c.text), c.want) << testing::PrintToString(c.text);
    // Cut anywhere, the same.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      ASSERT_EQ(parseText(c.text, true, {cut}), c.want)
          << testing::PrintToString(c.text) << " cut at " << cut;
    }
  }
  // A first line longer than the head's limit is a line of words.
  const std::string longName(FileSymbolsParser::kHeadLimit, 'n');
  EXPECT_EQ(parseText(longName + ",symbol\nAAPL,MSFT\n"),
            (Symbols{longName, "symbol", "AAPL", "MSFT"}));
  EXPECT_EQ(parseText(longName.substr(10) + ",symbol\nAAPL,MSFT\n"),
            (Symbols{"MSFT"}));
}

// --normalize, rule by rule, in each notation; the unique rule then sees
// one symbol where the file wrote it several ways.
TEST(FileSymbolsParserTest, NormalizedSymbols) {
  static const struct {
    std::string text;
    Notation notation;
    Symbols want;
  } kCases[] = {
      // ASCII letters in upper case; other bytes as they stand.
      {"msft \xE9t a1", Notation::kDash, {"MSFT", "\xE9T", "A1"}},
      // A class or series separator as the notation writes a class.
      {"brk.b BRK/B BRK-B", Notation::kDash, {"BRK-B"}},
      {"brk.b BRK/B BRK-B", Notation::kNone, {"BRK/B"}},
      {"brk.b BRK/B BRK-B", Notation::kCqs, {"BRK.B"}},
      {"brk.b BRK/B BRK-B", Notation::kNasdaq, {"BRK.B"}},
      {"brk.b BRK/B BRK-B", Notation::kYahoo, {"BRK-B"}},
      // In dash, the listing notation's rewrite, as for a listing's symbol.
      {"abr^d x.y.z", Notation::kDash, {"ABR-PD", "X-Y/Z"}},
      {"abr^d", Notation::kCqs, {"ABR^D"}},
      // A '#' after a blank or a tab starts a comment; elsewhere it is a
      // byte of the symbol.
      {"nvda   # buy on dip, hold\nibm\t#x\n#c\nA#B,#C",
       Notation::kDash,
       {"NVDA", "IBM", "A#B", "#C"}},
      // Values of a table are normalized too.
      {"Ticker\nbrk.b\n\"a # b\"\n", Notation::kDash, {"BRK-B", "A # B"}},
  };
  for (const auto& c : kCases) {
    for (bool unique : {false, true}) {
      Symbols want = c.want;
      if (!unique && c.text == "brk.b BRK/B BRK-B") want.resize(3, want[0]);
      for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
        FileSymbolsParser parser(unique, nullptr);
        parser.normalize(c.notation);
        parser.feed(std::string_view(c.text).substr(0, cut));
        parser.feed(std::string_view(c.text).substr(cut));
        parser.endOfFile();
        ASSERT_EQ(symbolsOf(*parser.takeSymbols()), want)
            << testing::PrintToString(c.text) << " in "
            << notation(c.notation).name << (unique ? ", unique" : "")
            << ", cut at " << cut;
      }
    }
  }
}

// Spreadsheets and other binary documents are refused, saying what to do.
TEST(FileSymbolsParserTest, BinaryDocumentsAreRefused) {
  static const char* const kStarts[] = {"PK\x03\x04rest",
                                        "\xD0\xCF\x11\xE0\xA1", "%PDF-1.7\n"};
  for (const char* start : kStarts) {
    EXPECT_THROW(parseText(start), vorlan::FileSymbolsParserException)
        << testing::PrintToString(start);
  }
  // Their starts within a text, or cut short, are words.
  EXPECT_EQ(parseText("A PK\x03\x04\n%PDF"),
            (Symbols{"A", "PK\x03\x04", "%PDF"}));
  EXPECT_EQ(parseText("PK\x03"), (Symbols{"PK\x03"}));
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
    // With --normalize: each symbol of the plain reading, with a '#' after
    // a blank a comment, normalized, then the unique rule.
    FileSymbolsParser parser(true, nullptr);
    parser.normalize(Notation::kNone);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
      parser.feed(std::string_view(text).substr(from, cut - from));
      from = cut;
    }
    parser.feed(std::string_view(text).substr(from));
    parser.endOfFile();
    Symbols want;
    std::set<std::string> seen;
    for (const std::string& token :
         readSymbolsPlainly(text, false, FileSymbolsParser::kHeadLimit, true)) {
      std::string normalized;
      normalizeSymbol(token, Notation::kNone, normalized);
      if (seen.insert(normalized).second) want.push_back(normalized);
    }
    ASSERT_EQ(symbolsOf(*parser.takeSymbols()), want) << "round " << round;
  }
}

TEST(FileSymbolsParserTest, VeryLongLineIsOneSymbol) {
  const std::string symbol(5'000'000, 'Z');
  EXPECT_EQ(parseText("A " + symbol + " B"), (Symbols{"A", symbol, "B"}));
}

// A token of any length, read in blocks, is searched for its line end
// once: a parser that searched the carried token again at each block would
// take minutes here, past this test's time-out.
TEST(FileSymbolsParserTest, LongTokensInBlocksEndFast) {
  const std::string token(40'000'000, 'T');
  std::vector<std::size_t> cuts;
  for (std::size_t at = 256; at < token.size(); at += 256) cuts.push_back(at);
  EXPECT_EQ(parseText("A\n" + token + "\nB", true, cuts),
            (Symbols{"A", token, "B"}));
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
