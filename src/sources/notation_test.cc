#include "sources/notation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TransformSymbolTest, RewritesTheFirstOfEachCharacterOnly) {
  static const struct {
    const char* symbol;
    const char* want;
  } kCases[] = {
      {"A/B/D", "A-B/D"},  {"X^Y^Z", "X-PY^Z"}, {"A/B^E:D", "A-B-PE-PD"},
      {"A:B:C", "A-PB:C"}, {":^/", "-P-P-"},    {"", ""},
      {"PLAIN", "PLAIN"},
  };
  for (const auto& c : kCases) {
    std::string s = c.symbol;
    transformSymbol(s);
    EXPECT_EQ(s, c.want) << c.symbol;
    EXPECT_EQ(needsRewrite(c.symbol), s != c.symbol) << c.symbol;
  }
}

// A directory row in each notation: the main column in the listing
// notation (every '.' and '$'), rewritten for dash; the CQS and NASDAQ
// columns as they stand.
TEST(DirectorySymbolTest, EachNotationReadsItsColumn) {
  static const struct {
    DirectoryRowSymbols row;
    const char *dash, *none, *cqs, *nasdaq;
  } kCases[] = {
      {{"BRK.B", "BRK.B", "BRK.B"}, "BRK-B", "BRK/B", "BRK.B", "BRK.B"},
      {{"ABR$D", "ABRpD", "ABR-D"}, "ABR-PD", "ABR^D", "ABRpD", "ABR-D"},
      {{"ACHR.W", "ACHR.WS", "ACHR+"}, "ACHR-W", "ACHR/W", "ACHR.WS", "ACHR+"},
      {{"AA$", "AA-", "AA-"}, "AA-P", "AA^", "AA-", "AA-"},
      {{"A.B.C$D$E", "x", "y"}, "A-B/C-PD^E", "A/B/C^D^E", "x", "y"},
      {{"GE", "GE", "GE"}, "GE", "GE", "GE", "GE"},
  };
  for (const auto& c : kCases) {
    for (const auto& [id, want] : {std::pair{Notation::kDash, c.dash},
                                   {Notation::kNone, c.none},
                                   {Notation::kCqs, c.cqs},
                                   {Notation::kNasdaq, c.nasdaq}}) {
      std::string out = "left over";
      directorySymbol(id, c.row, out);
      EXPECT_EQ(out, want) << c.row.main << " as " << notation(id).name;
    }
  }
}

TEST(NotationTest, NamesAndWhatTheListingFormatGives) {
  for (const NotationRow& row : kNotations) {
    EXPECT_EQ(notationNamed(row.name), row.id) << row.name;
  }
  for (const char* name : {"", "Dash", "CQS", "nasdaq ", "dot"}) {
    EXPECT_EQ(notationNamed(name), std::nullopt) << name;
  }
  EXPECT_EQ(notationNames(), "dash, none, cqs or nasdaq");
  EXPECT_TRUE(notation(Notation::kDash).inListingFormat);
  EXPECT_TRUE(notation(Notation::kNone).inListingFormat);
  EXPECT_FALSE(notation(Notation::kCqs).inListingFormat);
  EXPECT_FALSE(notation(Notation::kNasdaq).inListingFormat);
}

}  // namespace
