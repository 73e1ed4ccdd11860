#include "sources/listing_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "contents.h"
#include "listings.h"
#include "oracles.h"

namespace {

using Symbols = std::vector<std::string>;

Symbols scan(const std::string& text, bool transform = false) {
  SymbolList list;
  parseListing(text, transform, list);
  return symbolsOf(list);
}

// The symbols of `text` fed to one scanner in pieces that end at `cuts`.
Symbols scanPieces(std::string_view text,
                   const std::vector<std::size_t>& cuts) {
  SymbolList list;
  ListingScanner scanner({.notation = Notation::kNone}, list);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    scanner.feed(text.substr(from, cut - from));
    from = cut;
  }
  scanner.feed(text.substr(from));
  return symbolsOf(list);
}

TEST(ParseListingTest, WorkedExample) {
  EXPECT_EQ(scan(kWorkedExample, true),
            (Symbols{"BBB-A", "DDD-PB", "EEE-PE", ""}));
  EXPECT_EQ(scan(kWorkedExample, false),
            (Symbols{"BBB/A", "DDD^B", "EEE:E", ""}));
}

TEST(ParseListingTest, Rows) {
  const std::string head = "\"h\",\"H1\"\n\"h\",\"H2\"\n";
  static const struct {
    std::string text;
    Symbols want;
  } kCases[] = {
      {"", {}},
      {"no rows at all\n", {}},
      {"\"a\",\"A\"\n\"b\",\"B\"\n", {}},
      {"\"a\",\"A\"\n\"b\",\"B\"\n\"c\",\"C\"", {"C"}},
      {head + "\"N\",\"S\",\"more\",\"fields\"\n", {"S"}},
      {head + "\"N\",\"S\" trailing \"x\",\"Y\"\n", {"S"}},
      // Not rows: a leading blank, blanks by the comma, a quote in field one.
      {head + " \"a\",\"X\"\n\"a\" ,\"X\"\n\"a\", \"X\"\n\"A \"\"B\"\" "
              "Co\",\"X\"\n",
       {}},
      // CR LF line ends work; a lone CR, form feed or 0x85 starts no line.
      {"\"a\",\"A\"\r\n\"b\",\"B\"\r\n\"c\",\"C\"\r\n", {"C"}},
      {"\"a\",\"A\"\r\"b\",\"B\"\r\"c\",\"C\"\r", {}},
      {head + "x\f\"c\",\"C\"\nx\x85\"d\",\"D\"\n", {}},
      // Fields may span lines; a line break in the symbol is kept.
      {head + "\"Golf\nCo\",\"GGG\"\n", {"GGG"}},
      {head + "\"a\",\"X\nY\"\n", {"X\nY"}},
      // Lines inside a row are used up, even when they look like rows.
      {head + "\"a\",\"X\n\"b\",\"B\"\n\"c\",\"C\"\n", {"X\n", "C"}},
      // A failed try resumes at the next line start, inside the failed field.
      {head + "\"a\n\"b\",\"B\"\n", {"B"}},
      {head + "\"a\",\"\"\n", {""}},
      // A quote that never closes ends the scan without a symbol.
      {head + "\"a\",\"X\n\"b\",\"Y", {"X\n"}},
      {head + "\"a\",\"X", {}},
      {head + "\"unclosed\n\"\n", {}},
      {head + std::string("\"\0\xff\",\"\0\xfe\"\n", 10),
       {std::string("\0\xfe", 2)}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scan(c.text), c.want) << testing::PrintToString(c.text);
    EXPECT_EQ(scanListingWithRegex(c.text), c.want)
        << testing::PrintToString(c.text);
  }
}

// Found by fuzzing: a regular expression whose line start was a lookbehind
// took a quote right after a row's end for a line start, since Boost does not
// look behind the search start. Neither form may find a row there.
TEST(ParseListingTest, QuoteRightAfterARowIsNoLineStart) {
  const std::string text =
      "\"h\",\"1\"\n\"h\",\"2\"\n\"a\",\"A\"\"\nb\",\"B\"\n\"c\",\"C\"\n";
  EXPECT_EQ(scan(text), (Symbols{"A", "C"}));
  EXPECT_EQ(scanListingWithRegex(text), (Symbols{"A", "C"}));
}

TEST(ParseListingTest, EachCallDropsItsOwnTwoRowsAndAppends) {
  const std::string listing = "\"a\",\"A\"\n\"b\",\"B\"\n\"c\",\"C\"\n";
  SymbolList list;
  list.push_back("KEEP");
  parseListing(listing, false, list);
  parseListing(listing, false, list);
  EXPECT_EQ(symbolsOf(list), (Symbols{"KEEP", "C", "C"}));
}

TEST(ParseListingTest, AgreesWithTheRegularExpressionOnGeneratedTexts) {
  // Texts from a small alphabet that is rich in the bytes that matter.
  static const char kAlphabet[] = {'"',  '"',  '"',    ',', ',', '\n', '\n',
                                   '\r', '\f', '\x85', 'A', '/', ' ',  '\0'};
  std::mt19937 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 60, ' ');
    for (char& c : text) c = kAlphabet[random() % sizeof kAlphabet];
    ASSERT_EQ(scan(text), scanListingWithRegex(text))
        << testing::PrintToString(text);
  }
}

// Each would take minutes in a scan that retried from every line, more than
// this test's time-out (CMakeLists.txt); linear, well under a second.
TEST(ParseListingTest, HostileTextsEndFast) {
  std::string unclosed = "\"";
  for (int i = 0; i < 2'000'000; ++i) unclosed += "\"x\n";
  EXPECT_EQ(scan(unclosed), Symbols{});
  std::string binary(8'000'000, '\0');
  std::mt19937 random(7);
  for (char& c : binary) c = static_cast<char>(random());
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < binary.size(); at += 1 + random() % 100000) {
    cuts.push_back(at);
  }
  EXPECT_EQ(scan(binary), scanPieces(binary, cuts));
  EXPECT_EQ(scan(std::string(10'000'000, '\n')), Symbols{});
  // A first field that never closes, arriving in small pieces: the bytes
  // carried from piece to piece must not be searched again.
  std::string endless = "\"h\",\"1\"\n\"h\",\"2\"\n\"";
  endless += std::string(20'000'000, 'x');
  cuts.clear();
  for (std::size_t at = 0; at < endless.size(); at += 256) cuts.push_back(at);
  EXPECT_EQ(scanPieces(endless, cuts), Symbols{});
}

// A download delivers a listing in pieces cut anywhere: inside either field,
// between a quote and its comma, inside CR LF. Every cut gives the symbols of
// the whole text.
TEST(ListingScannerTest, RowsCutAtEveryBytePositionGiveTheWholeTextsSymbols) {
  const std::string texts[] = {
      kWorkedExample,
      "\"h\",\"1\"\r\n\"h\",\"2\"\r\n\"Golf\nCo\",\"G/G\"\r\n\"a\n\"b\",\"B\"\n"
      "\"a\",\"X\n\"b\",\"B\"\n\"c\",\"\"\n",
  };
  for (const std::string& text : texts) {
    const Symbols want = scan(text);
    ASSERT_EQ(want, scanListingWithRegex(text));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      ASSERT_EQ(scanPieces(text, {cut}), want) << "cut at " << cut;
      for (std::size_t second = cut; second <= text.size(); second += 7) {
        ASSERT_EQ(scanPieces(text, {cut, second}), want)
            << "cuts at " << cut << " and " << second;
      }
    }
  }
}

TEST(ListingScannerTest, RandomPiecesAgreeWithTheRegularExpression) {
  static const char kAlphabet[] = {'"', '"', '"', ',', ',', '\n', '\r', 'A'};
  std::mt19937 random(1216);
  for (int i = 0; i < 5000; ++i) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = kAlphabet[random() % sizeof kAlphabet];
    std::vector<std::size_t> cuts;
    for (std::size_t at = random() % 4; at < text.size(); at += random() % 6) {
      cuts.push_back(at);
    }
    ASSERT_EQ(scanPieces(text, cuts), scanListingWithRegex(text))
        << testing::PrintToString(text);
  }
}

}  // namespace
