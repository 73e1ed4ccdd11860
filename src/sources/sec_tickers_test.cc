/*
 * Tests the reader of the company file and the lookup of a listed symbol's company. The first test
 * feeds short texts through readText, which folds companies or failure into one comparable Read,
 * so accepted and refused inputs share a table. The second reads stored copies of the file and
 * checks their totals. The last converts listing and NASDAQ symbols with secTicker and checks that
 * CompanyJoin reaches the same ticker from the same pair.
 */
#include "sources/sec_tickers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sources/company_join.h"

namespace {

// Holds either rows or an error. Both are compared, so a case that expects rows also expects that
// nothing was refused.
struct Read {
  std::vector<std::string> rows;  // "TICKER CIK NAME otc?"
  std::string error;              // or why the text was refused
  bool operator==(const Read&) const = default;
};

// GoogleTest prints a failed comparison with this. It stands in the namespace of Read so that
// lookup by argument type finds it.
std::ostream& operator<<(std::ostream& out, const Read& read) {
  out << read.error;
  for (const std::string& row : read.rows) out << " [" << row << "]";
  return out;
}

// On a failure the rows added before it are left out, so a refused text compares by its error
// alone. Any exception other than SecFormatError goes through and fails the test.
Read readText(std::string_view text) {
  Companies companies;
  try {
    readSecTickers(text, companies);
  } catch (const SecFormatError& e) {
    return {{}, e.reason()};
  }
  Read read;
  for (std::size_t i = 0; i < companies.size(); ++i) {
    const Companies::Company& c = companies[i];
    // A null name still leaves its blank, which is why one case wants "R 2 " with a blank at the
    // end.
    read.rows.push_back(c.ticker + " " + c.cik + " " + c.name +
                        (c.otc ? " otc" : ""));
  }
  return read;
}

TEST(SecTickersReaderTest, Texts) {
  // These 45 bytes end in a comma, so what a case appends starts at byte 46, the byte reported
  // when only a '}' follows.
  const std::string fields = R"({"fields":["cik","name","ticker","exchange"],)";
  static const struct {
    const char* name;
    std::string text;
    // Failures met while parsing carry a byte, those of fields and rows do not. For the control
    // character, the opening quote is byte 57, A is 58 and the character 59; it is already taken
    // when the reader fails, so the error says 60. For the nesting, the first '[' is byte 6 and
    // the ninth, one past the cap of 8, is byte 14.
    Read want;
  } kCases[] = {
      {"the SEC's layout",
       fields + R"("data":[[320193,"Apple Inc.","AAPL","Nasdaq"],)"
                R"([7,"Pink Co","PINK","OTC"]]})",
       {{"AAPL 320193 Apple Inc.", "PINK 7 Pink Co otc"}, ""}},
      {"blanks around the text and between tokens",
       " \r\n{ \"fields\" : [ \"cik\" , \"name\" , \"ticker\" , \"exchange\" ]"
       " , \"data\" : [ [ 1 , \"A\" , \"AAA\" , null ] ] }\n",
       {{"AAA 1 A"}, ""}},
      {"the fields in another order, members not read",
       R"({"x":[{"y":null}],"fields":["ticker","exchange","name","cik"],)"
       R"("data":[["B",  "OTC Markets OTCQX","B Co",2]],"z":true})",
       {{"B 2 B Co otc"}, ""}},
      {"data before fields",
       R"({"data":[[1,"A","AAA","OTC"]],"fields":["cik","name","ticker",)"
       R"("exchange"]})",
       {{"AAA 1 A otc"}, ""}},
      {"labels: OTC first, null, empty, unknown, lower case",
       fields + R"("data":[[1,"A","A1","OTC"],[2,"B","B2",null],)"
                R"([3,"C","C3",""],[4,"D","D4","Moon"],[5,"E","E5","otc"]]})",
       {{"A1 1 A otc", "B2 2 B", "C3 3 C", "D4 4 D", "E5 5 E"}, ""}},
      {"blanks around a ticker, a ticker seen twice, an empty one",
       fields + R"("data":[[1,"A","DAIC ","Nasdaq"],[2,"B","DAIC","OTC"],)"
                R"([3,"C","  ","OTC"]]})",
       {{"DAIC 1 A"}, ""}},
      {"escapes, a pair of surrogates and a lone one, a null name",
       fields + R"("data":[[1,"Caf\u00e9 \"Q\" \ud83d\ude00 \ud800","Q",)"
                R"(null],[2,null,"R",null]]})",
       {{"Q 1 Caf\xC3\xA9 \"Q\" \xF0\x9F\x98\x80 \xEF\xBF\xBD", "R 2 "}, ""}},
      {"a cik of zero, leading zeros",
       fields + R"("data":[[0,"Z","Z",null]]})",
       {{"Z 0 Z"}, ""}},
      {"no data", fields + R"("data":[]})", {{}, ""}},
      // Refused.
      {"empty", "", {{}, "the file is cut short (byte 1)"}},
      {"an array", "[]", {{}, "the file is no JSON object (byte 1)"}},
      {"no fields", R"({"data":[]})", {{}, "no \"fields\" (byte 12)"}},
      {"a comma and no more members",
       fields + "}",
       {{}, "a name is no string (byte 46)"}},
      {"fields twice",
       fields + R"("fields":[]})",
       {{}, "\"fields\" twice (byte 55)"}},
      {"a field missing",
       R"({"fields":["cik","name","ticker"],"data":[]})",
       {{}, "no field \"exchange\" in \"fields\""}},
      {"a field twice",
       R"({"fields":["cik","name","ticker","exchange","cik"],"data":[]})",
       {{}, "the field \"cik\" twice"}},
      {"text after the object",
       fields + R"("data":[]}x)",
       {{}, "text after the object (byte 56)"}},
      {"a cik in quotes",
       fields + R"("data":[["1","A","A",null]]})",
       {{}, "row 1 of \"data\": the cik is no whole number"}},
      {"a negative cik",
       fields + R"("data":[[-1,"A","A",null]]})",
       {{}, "row 1 of \"data\": the cik is no whole number"}},
      {"a cik with an exponent",
       fields + R"("data":[[1e3,"A","A",null]]})",
       {{}, "row 1 of \"data\": the cik is no whole number"}},
      {"a ticker of null",
       fields + R"("data":[[1,"A",null,null]]})",
       {{}, "row 1 of \"data\": the ticker is no string"}},
      {"a name that is a number",
       fields + R"("data":[[1,2,"A",null]]})",
       {{}, "row 1 of \"data\": the name is no string"}},
      {"an exchange that is true",
       fields + R"("data":[[1,"A","A",true]]})",
       {{}, "row 1 of \"data\": the exchange is no string"}},
      {"a blank inside a ticker",
       fields + R"("data":[[1,"A","A B",null]]})",
       {{},
        "row 1 of \"data\": a blank or control character inside the "
        "ticker"}},
      {"a row too short",
       fields + R"("data":[[1,"A","A"]]})",
       {{}, "row 1 of \"data\": 3 values, where \"fields\" names 4"}},
      {"a control character in a string",
       fields + "\"data\":[[1,\"A\x01\",\"A\",null]]}",
       {{}, "a control character in a string (byte 60)"}},
      {"an unknown escape",
       fields + R"("data":[[1,"\x","A",null]]})",
       {{}, "an unknown escape in a string (byte 60)"}},
      {"nesting past the cap",
       R"({"x":[[[[[[[[[1]]]]]]]]],)" + fields.substr(1) + R"("data":[]})",
       {{}, "nesting past the cap (byte 14)"}},
      {"cut short after a row",
       fields + R"("data":[[1,"A","A",null])",
       {{}, "the file is cut short (byte 70)"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(readText(c.text), c.want) << c.name;
  }
}

// The real copies: every row read, the OTC registrants counted as the
// SEC's labels say.
TEST(SecTickersReaderTest, RealCopies) {
  static const struct {
    const char* date;
    // `tickers` counts the companies kept, not the rows of the file: a repeated or empty ticker
    // adds none.
    std::size_t tickers, otc;
  } kCopies[] = {{"2024-09-02", 10170, 2453},
                 {"2024-09-03", 10165, 2436},
                 {"2024-12-19", 10038, 2426},
                 {"2025-02-16", 9716, 2191}};
  for (const auto& copy : kCopies) {
    // The path starts at the source directory, so the test does not depend on where it is run.
    // Binary mode keeps the bytes, and so the line ends, as stored.
    std::ifstream in(std::string(SYMLIST_SOURCE_DIR) +
                         "/tests/data/sec/company_tickers_exchange-" +
                         copy.date + ".json",
                     std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    // A file that did not open reads as empty; this names the copy, where the reader would only
    // say that the text is cut short.
    ASSERT_FALSE(text.empty()) << copy.date;
    Companies companies;
    readSecTickers(text, companies);
    std::size_t otc = 0;
    for (std::size_t i = 0; i < companies.size(); ++i) {
      otc += companies[i].otc ? 1 : 0;
    }
    EXPECT_EQ(companies.size(), copy.tickers) << copy.date;
    EXPECT_EQ(otc, copy.otc) << copy.date;
    const auto apple = companies.find("AAPL");
    // Stops the test before the next line would dereference an empty result.
    ASSERT_TRUE(apple) << copy.date;
    EXPECT_EQ(companies[*apple].cik, "320193");
  }
}

// An empty `nasdaq` stands for a row without a usable NASDAQ symbol, where the listing symbol
// decides: DDD^B becomes DDD-PB.
TEST(SecTickersReaderTest, SecTickersOfListedSymbols) {
  static const struct {
    const char* listing;
    const char* nasdaq;
    const char* want;
  } kCases[] = {
      {"BRK.B", "BRK.B", "BRK-B"},
      {"AA$", "AA-", "AA-P"},
      {"CMS$B", "CMS-B", "CMS-PB"},
      {"ACHR.W", "ACHR+", "ACHR-WT"},
      {"NE.W.A", "NE+A", "NE-WTA"},
      {"AACT.U", "AACT=", "AACT-UN"},
      {"CELG.R", "CELG^", "CELG-RI"},
      {"AAPL", "AAPL", "AAPL"},
      // A root whose NASDAQ symbol has a suffix: the suffix decides.
      {"XYZ", "XYZ", "XYZ"},
      {"XYZ", "XYZ+", "XYZ-WT"},
      // No row of the table: the dash rewrite of the listing symbol.
      {"ODD.X", "", "ODD-X"},
      {"BBB/A", "", "BBB-A"},
      {"DDD^B", "", "DDD-PB"},
      {"AAAAX", "", "AAAAX"},
  };
  // The join finds each row's company by that ticker, and finds none for
  // a symbol whose ticker the SEC's file does not hold.
  Companies companies;
  // All tickers go in before the join is made. No two cases want the same one, so each lookup has
  // exactly one right answer among the others.
  for (const auto& c : kCases) {
    companies.add({.ticker = c.want, .cik = "1", .name = "", .otc = false});
  }
  CompanyJoin join(&companies);
  for (const auto& c : kCases) {
    std::string out;
    secTicker(c.listing, c.nasdaq, out);
    EXPECT_EQ(out, c.want) << c.listing << " " << c.nasdaq;
    const std::optional<std::uint32_t> found = join.find(c.listing, c.nasdaq);
    ASSERT_TRUE(found) << c.listing << " " << c.nasdaq;
    // Compares the ticker, as the cik is "1" for every company here and would not show a wrong
    // match.
    EXPECT_EQ(companies[*found].ticker, c.want);
  }
  // Near misses: lower case, a longer and a shorter symbol than AAPL, a share class whose sibling
  // BRK-B is held, and an empty symbol. The first entry spells out std::pair to give the braced
  // list its element type.
  for (const auto& [listing, nasdaq] :
       {std::pair{"aapl", ""}, {"AAPLX", "AAPLX"}, {"BRK.A", "BRK.A"},
        {"AAP", ""}, {"", ""}}) {
    EXPECT_EQ(join.find(listing, nasdaq), std::nullopt) << listing;
  }
  // A join without companies finds nothing, even for a symbol that the join above does find.
  EXPECT_EQ(CompanyJoin(nullptr).find("AAPL", "AAPL"), std::nullopt);
}

}  // namespace
