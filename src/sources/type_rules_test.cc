#include "sources/type_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Type = SecurityType;

std::string nameOf(Type type) {
  return kSecurityTypes[static_cast<std::size_t>(type)].name;
}

// otherlisted.txt: by the NASDAQ Symbol's suffix, then the name.
TEST(SecurityTypesTest, OtherListedRows) {
  static const struct {
    const char* nasdaqSymbol;
    const char* name;
    bool etf;
    Type want;
  } kCases[] = {
      {"SPY", "SPDR S&P 500 ETF Trust", true, Type::kEtf},
      // The ETF mark comes first, whatever the symbol says.
      {"XYZ-A", "Some Preferred Fund ETF", true, Type::kEtf},
      {"ABR-D", "Arbor Realty Trust 6.375% Series D Preferred", false,
       Type::kPreferred},
      {"AA-", "Alcoa Corp., Preferred", false, Type::kPreferred},
      {"ACHR+", "Archer Aviation Inc. Warrants", false, Type::kWarrant},
      {"AIIA^", "AI Infrastructure Acquisition Corp Rights", false,
       Type::kRight},
      {"AIIA=", "AI Infrastructure Acquisition Corp Units", false, Type::kUnit},
      // The first suffix rule that matches wins: "^" before "#".
      {"NXG^#", "NXG NextGen Rights when issued", false, Type::kRight},
      {"ABC#", "ABC Corp when issued", false, Type::kOther},
      {"ABC*", "ABC Corp called", false, Type::kOther},
      {"ABC%", "x", false, Type::kOther},
      {"ABC$", "x", false, Type::kOther},
      {"ABC!", "x", false, Type::kOther},
      {"ABC@", "x", false, Type::kOther},
      {"ABC~", "x", false, Type::kOther},
      // A suffix wins over a note in the name.
      {"ALL-B", "Allstate 5.100% Subordinated Debentures due 2053", false,
       Type::kPreferred},
      {"AFGB", "American Financial Group 5.875% Subordinated Debentures", false,
       Type::kNote},
      {"DTW", "DTE Energy Junior Subordinated Debenture", false, Type::kNote},
      {"XNT", "X Corp 6.5% Senior NOTES due 2030", false, Type::kNote},
      {"XNT", "X Corp Note", false, Type::kNote},
      // Exchange-traded notes, by their abbreviation; a word that holds it
      // is no note.
      {"DJP", "iPath Bloomberg Commodity Index Total Return ETN", false,
       Type::kNote},
      {"XETN", "X Bank ETNs linked to the Y Index", false, Type::kNote},
      {"ETN", "Eaton Corporation, PLC Ordinary Shares", false, Type::kCommon},
      {"XETF", "X Bank Etnx Holdings", false, Type::kCommon},
      {"XETE", "X ETN Fund", true, Type::kEtf},
      // Words of other rules do not count in otherlisted.txt: the suffix
      // says it all.
      {"PAC", "Preferred Apartment Communities Inc. Common Stock", false,
       Type::kCommon},
      {"BRK.B", "Berkshire Hathaway Inc. Class B", false, Type::kCommon},
      {"WRT", "Warrant Holdings Common Stock", false, Type::kCommon},
      // A word inside another word is no word.
      {"NOTE", "FiscalNote Holdings, Inc. Class A Common Stock", false,
       Type::kCommon},
      {"NTS", "Notesworthy Inc", false, Type::kCommon},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(nameOf(otherListedType(c.nasdaqSymbol, c.name, c.etf)),
              nameOf(c.want))
        << c.nasdaqSymbol << " " << c.name;
  }
}

// nasdaqlisted.txt: by the words after the name's first " - ", then the
// fifth character of a five-character symbol.
TEST(SecurityTypesTest, NasdaqListedRows) {
  static const struct {
    const char* symbol;
    const char* name;
    bool etf;
    Type want;
  } kCases[] = {
      {"QQQ", "Invesco QQQ Trust, Series 1", true, Type::kEtf},
      {"AACBW", "Artius II - Warrants", true, Type::kEtf},
      {"AGNCL",
       "AGNC Investment Corp. - Depositary Shares of 7.75% Series G "
       "Preferred Stock",
       false, Type::kPreferred},
      {"XPRF", "X Corp - 8% Cumulative Preference Shares", false,
       Type::kPreferred},
      {"XPFD", "X Corp - Series A Pfd.", false, Type::kPreferred},
      {"AACBW", "Artius II Acquisition Inc. - Warrant", false, Type::kWarrant},
      {"ASPSZ", "Altisource - Cash Exercise Stakeholder Warrants", false,
       Type::kWarrant},
      {"AACBR", "Artius II Acquisition Inc. - Rights", false, Type::kRight},
      {"XRT", "X Corp - Right to receive shares", false, Type::kRight},
      {"ABLLL", "Abacus - 9.875% Fixed Rate Senior Notes due 2028", false,
       Type::kNote},
      {"BHFAL", "Brighthouse - Junior Subordinated Debentures due 2058", false,
       Type::kNote},
      {"XDEB", "X Corp - Debenture", false, Type::kNote},
      {"XNOT", "X Corp - Note", false, Type::kNote},
      {"XETN", "X Bank - iPath Series B ETN", false, Type::kNote},
      {"XETNS", "X Bank - Exchange Traded ETNs", false, Type::kNote},
      {"ETNA", "Etna Co - Class A Common Stock", false, Type::kCommon},
      {"XETN", "X ETN Trust - Common Stock", false, Type::kCommon},
      // Words of two rules: the earlier rule wins, wherever the words stand.
      {"XWP", "X Corp - Warrants to buy Preferred Stock", false,
       Type::kPreferred},
      {"XRW", "X Corp - Rights and Warrants", false, Type::kWarrant},
      {"XPW", "X Corp - Preferred Stock and Warrants", false, Type::kPreferred},
      // Only the description after the first " - " counts.
      {"PAC", "Preferred Apartment Communities - Common Stock", false,
       Type::kCommon},
      {"NOTEX", "Notes Inc - Ordinary Shares", false, Type::kCommon},
      // The rest of the name, when it has no " - ".
      {"ACAHW", "Acme \"Growth\" & Co. (Warrant)", false, Type::kWarrant},
      // Then the fifth character of a five-character symbol.
      {"ABCDP", "ABC Corp - Depositary Shares", false, Type::kPreferred},
      {"ABCDO", "ABC Corp - Series O", false, Type::kPreferred},
      {"ABCDN", "ABC Corp - Series N", false, Type::kPreferred},
      {"ABCDM", "ABC Corp - Series M", false, Type::kPreferred},
      {"ABCDW", "ABC Corp - Series W", false, Type::kWarrant},
      {"ABCDR", "ABC Corp - Series R", false, Type::kRight},
      {"AACBU", "Artius II Acquisition Inc. - Units", false, Type::kUnit},
      {"ABCDL", "ABC Corp - Class L", false, Type::kCommon},
      {"ABCDZ", "ABC Corp - Class Z", false, Type::kCommon},
      // Four or six characters: the fifth-character codes do not apply.
      {"ABCW", "ABC Corp - Class A", false, Type::kCommon},
      {"ABCDEW", "ABC Corp - Class A", false, Type::kCommon},
      {"ABCDWX", "ABC Corp - Class A", false, Type::kCommon},
      {"GOOGL", "Alphabet Inc. - Class A Common Stock", false, Type::kCommon},
      {"FIBRW", "Fiber Inc. - Common Stock", false, Type::kWarrant},
      {"NOTE", "FiscalNote Holdings, Inc. - Class A Common Stock", false,
       Type::kCommon},
      {"BRIGHT", "Bright Co - Copyright Holders' Ordinary Shares", false,
       Type::kCommon},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(nameOf(nasdaqListedType(c.symbol, c.name, c.etf)), nameOf(c.want))
        << c.symbol << " " << c.name;
  }
}

// mfundslist.txt: by the Type column's code alone, in its case.
TEST(SecurityTypesTest, FundRows) {
  static const struct {
    const char* code;
    Type want;
  } kCases[] = {
      {"MF", Type::kFund},        {"MS", Type::kFund},
      {"$$", Type::kMoneyMarket}, {"$S", Type::kMoneyMarket},
      {"US", Type::kUit},         {"CT", Type::kOther},
      {"AN", Type::kOther},       {"", Type::kOther},
      {"mf", Type::kOther},       {"MF ", Type::kOther},
      {"M", Type::kOther},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(nameOf(fundType(c.code)), nameOf(c.want)) << c.code;
  }
}

TEST(SecurityTypesTest, NamesAndSets) {
  for (const SecurityTypeRow& row : kSecurityTypes) {
    EXPECT_EQ(securityTypeNamed(row.name), row.id) << row.name;
  }
  for (const char* name : {"", "Common", "commons", "etfs", " etf"}) {
    EXPECT_EQ(securityTypeNamed(name), std::nullopt) << name;
  }
  EXPECT_EQ(securityTypeNames(),
            "common, preferred, warrant, right, unit, note, etf, fund, "
            "money-market, uit or other");
  // A set walks its members in the order of the table, however added.
  TypeSet set{Type::kOther, Type::kEtf};
  set.add(Type::kCommon);
  EXPECT_EQ(set.ids(),
            (std::vector<Type>{Type::kCommon, Type::kEtf, Type::kOther}));
  EXPECT_FALSE(set.contains(Type::kNote));
  EXPECT_TRUE(TypeSet().empty());
}

}  // namespace
