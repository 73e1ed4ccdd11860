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
// columns as they stand; yahoo from the NASDAQ column, or dash where its
// suffix has no form there.
TEST(DirectorySymbolTest, EachNotationReadsItsColumn) {
  static const struct {
    DirectoryRowSymbols row;
    const char *dash, *none, *cqs, *nasdaq, *yahoo;
  } kCases[] = {
      {{"BRK.B", "BRK.B", "BRK.B"}, "BRK-B", "BRK/B", "BRK.B", "BRK.B",
       "BRK-B"},
      {{"ABR$D", "ABRpD", "ABR-D"}, "ABR-PD", "ABR^D", "ABRpD", "ABR-D",
       "ABR-PD"},
      {{"ACHR.W", "ACHR.WS", "ACHR+"}, "ACHR-W", "ACHR/W", "ACHR.WS", "ACHR+",
       "ACHR-WT"},
      {{"AA$", "AA-", "AA-"}, "AA-P", "AA^", "AA-", "AA-", "AA-P"},
      {{"A.B.C$D$E", "x", "y"}, "A-B/C-PD^E", "A/B/C^D^E", "x", "y",
       "A-B/C-PD^E"},
      {{"GE", "GE", "GE"}, "GE", "GE", "GE", "GE", "GE"},
      {{"ABC.CL", "ABC.CL", "ABC*"}, "ABC-CL", "ABC/CL", "ABC.CL", "ABC*",
       "ABC-CL"},
  };
  for (const auto& c : kCases) {
    for (const auto& [id, want] : {std::pair{Notation::kDash, c.dash},
                                   {Notation::kNone, c.none},
                                   {Notation::kCqs, c.cqs},
                                   {Notation::kNasdaq, c.nasdaq},
                                   {Notation::kYahoo, c.yahoo}}) {
      std::string out = "left over";
      directorySymbol(id, c.row, out);
      EXPECT_EQ(out, want) << c.row.main << " as " << notation(id).name;
    }
  }
}

// Each row of the quote service's table, and the symbols it has no row
// for, which keep `out` as it was.
TEST(YahooSymbolTest, EachSuffixMarkAndTheRest) {
  static const struct {
    const char* nasdaq;
    const char* want;  // null: no form
  } kCases[] = {
      {"AAPL", "AAPL"},       {"BRK.B", "BRK-B"},     {"AA-", "AA-P"},
      {"BAC-L", "BAC-PL"},    {"ACHR+", "ACHR-WT"},   {"NE+A", "NE-WTA"},
      {"AACT=", "AACT-UN"},   {"CELG^", "CELG-RI"},   {"POST#", "POST-WI"},
      {"NXG^#", "NXG-RIWI"},  {"A1B2", "A1B2"},       {"ABC*", nullptr},
      {"ABC$", nullptr},      {"ABC.A#", nullptr},    {"", nullptr},
      {"+A", nullptr},        {"brk.b", nullptr},     {"BRK.BB", nullptr},
      {"BRK.b", nullptr},     {"BAC-1", nullptr},     {"AA=B", nullptr},
      {"AA--", nullptr},
  };
  for (const auto& c : kCases) {
    std::string out = "left over";
    EXPECT_EQ(yahooSymbol(c.nasdaq, out), c.want != nullptr) << c.nasdaq;
    EXPECT_EQ(out, c.want ? c.want : "left over") << c.nasdaq;
  }
}

TEST(NotationTest, NamesAndWhatTheListingFormatGives) {
  EXPECT_EQ(notationNamed("yahoo"), Notation::kYahoo);
  EXPECT_EQ(notationNamed("CQS"), std::nullopt);
  EXPECT_EQ(notationNames(), "dash, none, cqs, nasdaq or yahoo");
  EXPECT_TRUE(notation(Notation::kDash).inListingFormat);
  EXPECT_TRUE(notation(Notation::kNone).inListingFormat);
  EXPECT_FALSE(notation(Notation::kCqs).inListingFormat);
  EXPECT_FALSE(notation(Notation::kNasdaq).inListingFormat);
  EXPECT_FALSE(notation(Notation::kYahoo).inListingFormat);
}

}  // namespace
