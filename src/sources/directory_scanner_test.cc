/*
 * Checks which symbols the directory scanner takes from a file, which files it refuses and with
 * what message, and that long rows stay cheap. The tables of accepted and rejected files run
 * through the local scan helper, which feeds a text in two pieces and gathers the symbols by
 * exchange. Those tables are repeated for every cut position, so that the result cannot depend on
 * where a piece ends. The tests of long rows and of null targets drive a scanner directly, since
 * they need many pieces or targets of their own.
 */
#include "sources/directory_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "contents.h"
#include "listings.h"

namespace {

using Symbols = std::vector<std::string>;

// The symbols of each exchange that has any, by its option name.
using Scanned = std::map<std::string, Symbols>;

// Scans `text` as directory file `file`, fed in two pieces cut at `cut`.
Scanned scan(DirectoryFile file, const std::string& text,
             ListingRules rules = {}, std::size_t cut = 0) {
  // The lists are declared before the scanner because it writes to them through the pointers in
  // `targets`. `cut` may run from 0 to the size of the text, both included, which makes one of the
  // two pieces empty; beyond the size, substr would throw.
  std::array<SymbolList, kListingCount> lists;
  DirectoryScanner::Targets targets;
  // The array's pointers hold no defined value until this loop sets them, so it has to cover every
  // listing.
  for (std::size_t i = 0; i < kListingCount; ++i) targets[i] = &lists[i];
  DirectoryScanner scanner(file, rules, targets);
  scanner.feed(std::string_view(text).substr(0, cut));
  scanner.feed(std::string_view(text).substr(cut));
  scanner.finish();
  Scanned scanned;
  for (const Listing& row : kListings) {
    const SymbolList& list = lists[static_cast<std::size_t>(row.id)];
    // A listing without symbols gets no key, so an expected map of {} says that nothing was taken
    // from any exchange.
    if (!list.empty()) scanned[row.option] = symbolsOf(list);
  }
  return scanned;
}

constexpr DirectoryFile kNasdaqListed = DirectoryFile::kNasdaqListed;
constexpr DirectoryFile kOtherListed = DirectoryFile::kOtherListed;

// A row of any length, arriving in small pieces, is searched for its line
// end once: a scan that searched the carried row again at each piece would
// take minutes here, past this test's time-out (found by an attack on long
// rows).
TEST(DirectoryScannerTest, LongRowsInSmallPiecesEndFast) {
  // The Z's and the seven fields after them make the eight that the header names, so the row
  // passes the width check and its symbol is kept.
  const std::string row =
      std::string(32'000'000, 'Z') + "|Long Co|Q|N|N|100|N|N";
  const std::string text = directoryFile(kNasdaqListedHeader, {row}, "\n");
  std::array<SymbolList, kListingCount> lists;
  DirectoryScanner::Targets targets;
  for (std::size_t i = 0; i < kListingCount; ++i) targets[i] = &lists[i];
  DirectoryScanner scanner(kNasdaqListed, {}, targets);
  // The row takes about 250,000 pieces of 128 bytes. Searching the carried part afresh each time
  // would read some 16 MB a piece on average, or about 4 million million bytes in all; searching
  // only the new bytes reads about 32 MB. The last substr is cut to what is left.
  for (std::size_t at = 0; at < text.size(); at += 128) {
    scanner.feed(std::string_view(text).substr(at, 128));
  }
  scanner.finish();
  const SymbolList& nasdaq =
      lists[static_cast<std::size_t>(ListingId::kNasdaq)];
  ASSERT_EQ(nasdaq.size(), 1u);
  // The full length shows that no byte was lost or doubled where the pieces were joined.
  EXPECT_EQ(nasdaq[0].size(), 32'000'000u);
}

TEST(DirectoryScannerTest, AcceptedFiles) {
  // In the case with reordered columns the header names nine, one of them unknown to the layout,
  // and the rows are as wide. TEST goes out by its Y in the first field and SPY by its ETF mark,
  // though both have valid exchange codes. AA$ has code A and NASDAQ symbol AA-, so it ends up
  // under amex as AA-P. The empty line before the footer is passed over without a width check.
  static const struct {
    const char* name;
    DirectoryFile file;
    std::string text;
    ListingRules rules;
    Scanned want;
  } kCases[] = {
      {"nasdaqlisted, CR LF",
       kNasdaqListed,
       nasdaqListed(),
       {},
       {{"nasdaq", {"AAPL", "GOOGL", "QQQ", "ACAHW", "ACAHU", "ACAHR"}}}},
      {"nasdaqlisted without ETFs",
       kNasdaqListed,
       nasdaqListed(),
       {.excludeEtfs = true},
       {{"nasdaq", {"AAPL", "GOOGL", "ACAHW", "ACAHU", "ACAHR"}}}},
      {"otherlisted, every exchange code, LF",
       kOtherListed,
       otherListed("\n"),
       {},
       {{"amex", {"AA-P", "IMO", "XYZ-R", "AETF"}},
        {"nyse", {"BRK-B", "ABR-PD", "AIG-W", "XYZ-U", "GE", "NETF"}},
        {"arca", {"GLD", "SPY", "ARCX-W"}},
        {"cboe", {"CBOE", "CETF"}},
        {"iex", {"IEXG", "IEXE-PA"}}}},
      {"otherlisted without ETFs, CR LF",
       kOtherListed,
       otherListed(),
       {.excludeEtfs = true},
       {{"amex", {"AA-P", "IMO", "XYZ-R"}},
        {"nyse", {"BRK-B", "ABR-PD", "AIG-W", "XYZ-U", "GE"}},
        {"arca", {"ARCX-W"}},
        {"cboe", {"CBOE"}},
        {"iex", {"IEXG", "IEXE-PA"}}}},
      {"untransformed: the listing notation",
       kOtherListed,
       otherListed(),
       {.notation = Notation::kNone},
       {{"amex", {"AA^", "IMO", "XYZ/R", "AETF"}},
        {"nyse", {"BRK/B", "ABR^D", "AIG/W", "XYZ/U", "GE", "NETF"}},
        {"arca", {"GLD", "SPY", "ARCX/W"}},
        {"cboe", {"CBOE", "CETF"}},
        {"iex", {"IEXG", "IEXE^A"}}}},
      {"columns in another order, empty lines before the footer",
       kOtherListed,
       lines({"Test Issue|Exchange|ACT Symbol|Security Name|CQS Symbol|ETF|"
              "Round Lot Size|NASDAQ Symbol|Extra",
              "N|N|BRK.B|Berkshire|BRK.B|N|100|BRK.B|x",
              "Y|N|TEST|Test|TEST|N|100|TEST|x", "N|P|SPY|SPDR|SPY|Y|100|SPY|x",
              "N|A|AA$|Alcoa|AA-|N|100|AA-|x", "", kDirectoryFooter, ""}),
       {.excludeEtfs = true},
       {{"amex", {"AA-P"}}, {"nyse", {"BRK-B"}}}},
      {"header and footer only",
       kNasdaqListed,
       lines({kNasdaqListedHeader, kDirectoryFooter}),
       {},
       {}},
      {"footer without a line end",
       kNasdaqListed,
       kNasdaqListedHeader + "\nAAPL|A|Q|N|N|100|N|N\n" + kDirectoryFooter,
       {},
       {{"nasdaq", {"AAPL"}}}},
      // Only a line that starts with it is the footer.
      {"a row that mentions the footer's words",
       kNasdaqListed,
       lines({kNasdaqListedHeader,
              "FCT|Acme - File Creation Time: Ltd|Q|N|N|100|N|N",
              kDirectoryFooter}),
       {},
       {{"nasdaq", {"FCT"}}}},
      // Types, found only when asked for: the ETF mark, the description
      // after " - " and the fifth character in nasdaqlisted.txt.
      {"nasdaqlisted, every type asked for",
       kNasdaqListed,
       nasdaqListed(),
       {.types = TypeSet{SecurityType::kCommon, SecurityType::kPreferred,
                         SecurityType::kWarrant, SecurityType::kRight,
                         SecurityType::kUnit, SecurityType::kNote,
                         SecurityType::kEtf, SecurityType::kOther}},
       {{"nasdaq", {"AAPL", "GOOGL", "QQQ", "ACAHW", "ACAHU", "ACAHR"}}}},
      {"nasdaqlisted, common shares only",
       kNasdaqListed,
       nasdaqListed(),
       {.types = TypeSet({SecurityType::kCommon})},
       {{"nasdaq", {"AAPL", "GOOGL"}}}},
      {"nasdaqlisted, warrants, units and ETFs",
       kNasdaqListed,
       nasdaqListed(),
       {.types = TypeSet(
            {SecurityType::kWarrant, SecurityType::kUnit, SecurityType::kEtf})},
       {{"nasdaq", {"QQQ", "ACAHW", "ACAHU"}}}},
      {"nasdaqlisted, ETFs asked for and left out",
       kNasdaqListed,
       nasdaqListed(),
       {.excludeEtfs = true,
        .types = TypeSet({SecurityType::kCommon, SecurityType::kEtf})},
       {{"nasdaq", {"AAPL", "GOOGL"}}}},
      // otherlisted.txt: the NASDAQ Symbol's suffix.
      {"otherlisted, preferreds and rights",
       kOtherListed,
       otherListed(),
       {.types = TypeSet({SecurityType::kPreferred, SecurityType::kRight})},
       {{"amex", {"AA-P", "XYZ-R"}},
        {"nyse", {"ABR-PD"}},
        {"iex", {"IEXE-PA"}}}},
      // Notations: the CQS and NASDAQ columns as they stand.
      {"otherlisted in the CQS notation",
       kOtherListed,
       otherListed(),
       {.notation = Notation::kCqs},
       {{"amex", {"AAp", "IMO", "XYZr", "AETF"}},
        {"nyse", {"BRK.B", "ABRpD", "AIG.WS", "XYZ.U", "GE", "NETF"}},
        {"arca", {"GLD", "SPY", "ARCX.WS"}},
        {"cboe", {"CBOE", "CETF"}},
        {"iex", {"IEXG", "IEXEpA"}}}},
      {"otherlisted warrants and units in the NASDAQ notation",
       kOtherListed,
       otherListed(),
       {.notation = Notation::kNasdaq,
        .types = TypeSet({SecurityType::kWarrant, SecurityType::kUnit})},
       {{"nyse", {"AIG+", "XYZ="}}, {"arca", {"ARCX+"}}}},
      {"nasdaqlisted's one Symbol column serves every notation",
       kNasdaqListed,
       lines({kNasdaqListedHeader, "BRK.B|Berkshire - Class B|Q|N|N|100|N|N",
              kDirectoryFooter}),
       {.notation = Notation::kCqs},
       {{"nasdaq", {"BRK.B"}}}},
  };
  for (const auto& c : kCases) {
    // Every cut is tried, so the pieces also part between a CR and its LF, inside the header's
    // names and within the footer's words. The first and last cuts feed an empty piece, which must
    // change nothing.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      // ASSERT ends the whole test at the first wrong cut, so that one fault does not print a
      // failure for each position in the text.
      ASSERT_EQ(scan(c.file, c.text, c.rules, cut), c.want)
          << c.name << ", cut at " << cut;
    }
  }
}

// Only the chosen exchanges' lists are filled; a null target drops rows.
TEST(DirectoryScannerTest, NullTargetsDropTheirRows) {
  SymbolList arca;
  // The braces make every target null, and the next line sets just one. The rows of the other four
  // exchanges in the file are still checked for their width, but leave no symbol.
  DirectoryScanner::Targets targets{};
  targets[static_cast<std::size_t>(ListingId::kArca)] = &arca;
  DirectoryScanner scanner(kOtherListed, {}, targets);
  scanner.feed(otherListed());
  scanner.finish();
  EXPECT_EQ(symbolsOf(arca), (Symbols{"GLD", "SPY", "ARCX-W"}));
}

// A file that is not in the directory's shape must never pass for a short
// list.
TEST(DirectoryScannerTest, RejectedFiles) {
  std::string renamed = nasdaqListed();
  // The new name still begins with the old one, so this case passes only if whole names are
  // compared, not their beginnings. It must be done before the table below, which copies the text.
  renamed.replace(renamed.find("Test Issue"), 10, "Test Issues");
  static const struct {
    const char* name;
    DirectoryFile file;
    std::string text;
    std::string want;
  } kCases[] = {
      {"empty file", kNasdaqListed, "", "empty file, no header line"},
      {"no footer: a cut transfer", kNasdaqListed,
       lines({kNasdaqListedHeader, kNasdaqListedRows[0]}),
       "no \"File Creation Time:\" line: the file was cut short"},
      {"a column renamed", kNasdaqListed, renamed,
       "no column \"Test Issue\" in the header line"},
      {"the other file's header", kNasdaqListed, otherListed(),
       "no column \"Symbol\" in the header line"},
      {"an HTML page", kOtherListed, "<html>maintenance</html>\n",
       "no column \"ACT Symbol\" in the header line"},
      {"a short row", kNasdaqListed,
       lines({kNasdaqListedHeader, "AAPL|Apple|Q|N|N|100|N", kDirectoryFooter}),
       "line 2: 7 fields where the header names 8"},
      // Its Test Issue and Exchange would be read from shifted columns.
      {"a long row", kNasdaqListed,
       lines({kNasdaqListedHeader, "AAPL|Apple|Q|N|N|100|N|N|X",
              kDirectoryFooter}),
       "line 2: 9 fields where the header names 8"},
      {"rows after the footer", kNasdaqListed,
       lines({kNasdaqListedHeader, kDirectoryFooter, kNasdaqListedRows[0]}),
       "line 3: rows after the \"File Creation Time:\" line"},
  };
  // Cut anywhere: a line completed from two pieces is one line, and the
  // line numbers stay true.
  for (const auto& c : kCases) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      try {
        scan(c.file, c.text, {}, cut);
        // Reached only when nothing was thrown. It records the failure without throwing, so the
        // remaining cuts and cases still run.
        ADD_FAILURE() << c.name << ": accepted, cut at " << cut;
      } catch (const DirectoryFormatError& e) {
        // An exception of another type is not caught here and fails the test.
        EXPECT_EQ(e.reason(), c.want) << c.name << ", cut at " << cut;
      }
    }
  }
}

// Every column of a file's header is required, those symlist does not read
// (NextShares, Category, Pricing Agent) too: a file without one is in
// another shape than the one its columns are read by.
TEST(DirectoryScannerTest, EachColumnOfTheHeaderIsRequired) {
  static const struct {
    DirectoryFile file;
    std::string header;
  } kFiles[] = {
      {kNasdaqListed, kNasdaqListedHeader},
      {kOtherListed, kOtherListedHeader},
      {DirectoryFile::kMutualFunds,
       "Fund Symbol|Fund Name|Fund Family Name|Type|Category|Pricing Agent"},
  };
  for (const auto& f : kFiles) {
    const std::size_t width = std::count(f.header.begin(), f.header.end(), '|');
    // `width` counts the bars, one fewer than the columns. For the fund header that is 5, so the
    // row becomes "A|||||": six fields, all but the first empty, and as wide as the header. The
    // empty test column keeps it from being a test row.
    std::string row(width, '|');
    row.insert(0, "A");
    for (std::size_t start = 0; start < f.header.size();) {
      // The last name has no bar after it: find then gives npos, and min brings it back to the
      // header's size. `start` next becomes one past the size, which ends the loop.
      const std::size_t end =
          std::min(f.header.find('|', start), f.header.size());
      const std::string name = f.header.substr(start, end - start);
      std::string renamed = f.header;
      // Adding a letter removes the name but leaves the number of columns as it was, so the
      // missing name is the only thing wrong. For the fund header the first round has `end` at 11
      // and gives "Fund Symbols|Fund Name|...", and the next name starts at 12.
      renamed.insert(end, "s");
      try {
        scan(f.file, directoryFile(renamed, {row}, "\n"));
        ADD_FAILURE() << name << ": a header without it was accepted";
      } catch (const DirectoryFormatError& e) {
        EXPECT_EQ(e.reason(), "no column \"" + name + "\" in the header line");
      }
      start = end + 1;
    }
    // The same row under the unchanged header must pass; otherwise the refusals above might come
    // from the row or the footer and not from the renamed column.
    EXPECT_NO_THROW(scan(f.file, directoryFile(f.header, {row}, "\n")))
        << f.header;
  }
}

}  // namespace
