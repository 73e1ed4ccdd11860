/*
 * These tests run small directory texts through DirectoryScanner and compare the symbols that land
 * in each exchange's list, or the reason of the DirectoryFormatError thrown. Both scanner tests go
 * through scan(), which builds fresh lists for each call, so no state passes from one case to the
 * next. Accepted texts are scanned again for every place where a transfer could split them in two.
 * The last test checks the notation change by itself, without a scanner.
 */
#include "sources/symbol_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listings.h"

namespace {

using Symbols = std::vector<std::string>;

// One list per exchange, so a symbol put in the wrong exchange's list, or in the wrong order,
// makes two results unequal.
struct Scanned {
  Symbols nasdaq, amex, nyse;
  bool operator==(const Scanned&) const = default;
};

// Lets a failed ASSERT_EQ print the three lists instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Scanned& s) {
  return out << testing::PrintToString(s.nasdaq) << " "
             << testing::PrintToString(s.amex) << " "
             << testing::PrintToString(s.nyse);
}

// Scans `text` as directory file `file`, fed in two pieces cut at `cut`.
Scanned scan(const char* file, const std::string& text, bool transform = true,
             std::size_t cut = 0) {
  // The scanner writes through pointers to these lists, so they are declared before it and outlive
  // it.
  SymbolList nasdaq, amex, nyse;
  DirectoryScanner scanner(file, transform,
                           {.nasdaq = &nasdaq, .amex = &amex, .nyse = &nyse});
  // With the default cut of 0 this piece is empty and the next feed carries the whole text.
  scanner.feed(std::string_view(text).substr(0, cut));
  scanner.feed(std::string_view(text).substr(cut));
  scanner.finish();
  return {nasdaq.toVector(), amex.toVector(), nyse.toVector()};
}

const Scanned kNasdaqWant = {
    {"AAPL", "GOOGL", "QQQ", "ACAHW", "ACAHU", "ACAHR"}, {}, {}};
// Symbols after the transform: the listing notation's AA^, ABR^D and BRK/B, as the untransformed
// case below expects them, become AA-P, ABR-PD and BRK-B here.
const Scanned kOtherWant = {
    {}, {"AA-P", "IMO", "XYZ-R"}, {"BRK-B", "ABR-PD", "AIG-W", "XYZ-U", "GE"}};

// The case with reordered columns shows that fields are found by header name: its row with Y under
// Test Issue gives no symbol, and AA$ with exchange A ends as AA-P in the amex list.
TEST(DirectoryScannerTest, AcceptedFiles) {
  static const struct {
    const char* name;
    const char* file;
    std::string text;
    bool transform;
    Scanned want;
  } kCases[] = {
      {"nasdaqlisted, CR LF", kNasdaqListedFile, nasdaqListed(), true,
       kNasdaqWant},
      {"otherlisted, LF", kOtherListedFile, otherListed(), true, kOtherWant},
      {"untransformed: the listing notation",
       kOtherListedFile,
       otherListed(),
       false,
       {{},
        {"AA^", "IMO", "XYZ/R"},
        {"BRK/B", "ABR^D", "AIG/W", "XYZ/U", "GE"}}},
      {"columns in another order, empty lines before the footer",
       kOtherListedFile,
       lines({"Test Issue|Exchange|ACT Symbol|Security Name|CQS Symbol|ETF|"
              "Round Lot Size|NASDAQ Symbol|Extra",
              "N|N|BRK.B|Berkshire|BRK.B|N|100|BRK.B|x",
              "Y|N|TEST|Test|TEST|N|100|TEST|x",
              "N|A|AA$|Alcoa|AA-|N|100|AA-|x", "", kDirectoryFooter, ""}),
       true,
       {{}, {"AA-P"}, {"BRK-B"}}},
      {"header and footer only",
       kNasdaqListedFile,
       lines({kNasdaqListedHeader, kDirectoryFooter}),
       true,
       {}},
      {"footer without a line end",
       kNasdaqListedFile,
       kNasdaqListedHeader + "\nAAPL|A|Q|N|N|100|N|N\n" + kDirectoryFooter,
       true,
       {{"AAPL"}, {}, {}}},
  };
  for (const auto& c : kCases) {
    // Both ends are included, so a text of 60 bytes is scanned 61 times, with the first piece
    // empty at cut 0 and the second at cut 60.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      // ASSERT rather than EXPECT: one broken case would otherwise report a failure for nearly
      // every cut.
      ASSERT_EQ(scan(c.file, c.text, c.transform, cut), c.want)
          << c.name << ", cut at " << cut;
    }
  }
}

// A file that is not in the directory's shape must never pass for a short
// list.
TEST(DirectoryScannerTest, RejectedFiles) {
  std::string renamed = nasdaqListed();
  // The number of columns stays the same, so only the check of the column's name can reject this
  // text.
  renamed.replace(renamed.find("Test Issue"), 10, "Test Issues");
  static const struct {
    const char* name;
    const char* file;
    std::string text;
    std::string want;
  } kCases[] = {
      {"empty file", kNasdaqListedFile, "", "empty file, no header line"},
      {"no footer: a cut transfer", kNasdaqListedFile,
       lines({kNasdaqListedHeader, kNasdaqListedRows[0]}),
       "no \"File Creation Time:\" line: the file was cut short"},
      {"a column renamed", kNasdaqListedFile, renamed,
       "no column \"Test Issue\" in the header line"},
      {"the other file's header", kNasdaqListedFile, otherListed(),
       "no column \"Symbol\" in the header line"},
      {"an HTML page", kOtherListedFile, "<html>maintenance</html>\n",
       "no column \"ACT Symbol\" in the header line"},
      {"a short row", kNasdaqListedFile,
       lines({kNasdaqListedHeader, "AAPL|Apple|Q|N|N|100|N", kDirectoryFooter}),
       "line 2: 7 fields where the header names 8"},
      // Its Test Issue and Exchange would be read from shifted columns.
      {"a long row", kNasdaqListedFile,
       lines({kNasdaqListedHeader, "AAPL|Apple|Q|N|N|100|N|N|X",
              kDirectoryFooter}),
       "line 2: 9 fields where the header names 8"},
      {"rows after the footer", kNasdaqListedFile,
       lines({kNasdaqListedHeader, kDirectoryFooter, kNasdaqListedRows[0]}),
       "line 3: rows after the \"File Creation Time:\" line"},
  };
  for (const auto& c : kCases) {
    try {
      // Reaching the next line means that nothing was thrown, which is itself the failure.
      scan(c.file, c.text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const DirectoryFormatError& e) {
      EXPECT_EQ(e.reason(), c.want) << c.name;
    }
  }
}

TEST(DirectoryNotationTest, DotsAndDollarsBecomeTheListingNotation) {
  static const struct {
    const char* symbol;
    const char* want;
  } kCases[] = {
      {"BRK.B", "BRK/B"},     {"ABR$D", "ABR^D"}, {"AA$", "AA^"},
      {"A.B.C$$", "A/B/C^^"}, {"PLAIN", "PLAIN"},
  };
  for (const auto& c : kCases) {
    // The conversion works in place, so each literal is copied into a string first.
    std::string symbol = c.symbol;
    directoryToListingNotation(symbol);
    EXPECT_EQ(symbol, c.want);
  }
}

}  // namespace
