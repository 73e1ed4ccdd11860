// DirectoryScanner reads the files of NASDAQ's symbol directory as they
// arrive.
//
// Each is text, one row per line (LF or CR LF), fields separated by '|'. The
// first line names the columns; rows are matched to them by name, so the
// columns may come in any order. The last non-empty line starts with
// "File Creation Time:"; without it the file was cut short. The files
// differ in their columns alone, one layout each (kDirectoryLayouts):
//  - nasdaqlisted.txt: every row is a NASDAQ listing, its symbol in "Symbol".
//  - otherlisted.txt: the symbol is in "ACT Symbol", and "Exchange" holds
//    the code of the exchange that lists it (kListings' directoryCode: A
//    for NYSE American, formerly AMEX, N NYSE, P NYSE Arca, Z Cboe BZX, V
//    IEX); a code that no row knows is skipped.
//  - mfundslist.txt: every row is a fund of the mutual fund list, its
//    symbol in "Fund Symbol", written as it stands in every notation.
// Test rows are skipped ("Test Issue" Y; a fund of the family "NASDAQ Test
// Funds"), and so are rows with "ETF" Y when ETFs are excluded and rows of
// a type that is not kept (security_types.h). The symbol is written in the
// notation of the rules (notation.h).
#ifndef SYMLIST_SOURCES_DIRECTORY_SCANNER_H_
#define SYMLIST_SOURCES_DIRECTORY_SCANNER_H_

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "market/columns.h"
#include "market/companies.h"
#include "market/listings.h"
#include "market/security_types.h"
#include "sources/company_join.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "sources/type_rules.h"
#include "support/error.h"
#include "support/piece_carry.h"
#include "symbols/symbol_list.h"

// What the type rules read of a row (type_rules.h).
struct TypeInputs {
  std::string_view nasdaqSymbol;  // the NASDAQ notation's column
  std::string_view name;          // Security Name, Fund Name
  std::string_view fundType;      // mfundslist.txt's Type
  bool etf;                       // ETF = Y
};

// The columns of a directory file that symlist reads. "" names no column:
// the file has none of that.
struct DirectoryLayout {
  DirectoryFile file;
  const char* fileName;  // "nasdaqlisted.txt"
  // Every column the header must name ("" past the last).
  std::array<std::string_view, 8> columns;
  std::string_view symbol;  // the main column: BRK.B, ABR$D
  // The CQS and NASDAQ notations: BRK.B, ABRpD; BRK.B, ABR-D. A file
  // without them writes its symbols as they stand in every notation.
  std::string_view cqs;
  std::string_view nasdaq;
  std::string_view exchange;  // the exchange code: without it, every row is
                              // of the file's one listing
  std::string_view name;      // the security's name
  // The column that marks a test row, and the value that does.
  std::string_view test;
  std::string_view testValue;
  std::string_view etf;       // the ETF mark
  std::string_view fundType;  // a fund's Type
  // The column that gives each column of a row's details (kColumns).
  std::array<std::string_view, kColumns.size()> details;
  SecurityType (*typeOf)(const TypeInputs& row);
};

// The details columns a file gives, by Column.
constexpr std::array<std::string_view, kColumns.size()> detailColumns(
    std::initializer_list<std::pair<Column, std::string_view>> given) {
  std::array<std::string_view, kColumns.size()> columns{};
  for (const auto& [id, name] : given) {
    columns[static_cast<std::size_t>(id)] = name;
  }
  return columns;
}

inline constexpr std::array<DirectoryLayout, 3> kDirectoryLayouts = {{
    {.file = DirectoryFile::kNasdaqListed,
     .fileName = "nasdaqlisted.txt",
     .columns = {"Symbol", "Security Name", "Market Category", "Test Issue",
                 "Financial Status", "Round Lot Size", "ETF", "NextShares"},
     .symbol = "Symbol",
     .cqs = "Symbol",
     .nasdaq = "Symbol",
     .exchange = "",
     .name = "Security Name",
     .test = "Test Issue",
     .testValue = "Y",
     .etf = "ETF",
     .fundType = "",
     .details = detailColumns({{Column::kName, "Security Name"},
                               {Column::kEtf, "ETF"},
                               {Column::kMarketCategory, "Market Category"},
                               {Column::kFinancialStatus, "Financial Status"},
                               {Column::kRoundLot, "Round Lot Size"},
                               {Column::kListingSymbol, "Symbol"},
                               {Column::kNasdaqSymbol, "Symbol"}}),
     .typeOf =
         [](const TypeInputs& row) {
           return nasdaqListedType(row.nasdaqSymbol, row.name, row.etf);
         }},
    {.file = DirectoryFile::kOtherListed,
     .fileName = "otherlisted.txt",
     .columns = {"ACT Symbol", "Security Name", "Exchange", "CQS Symbol", "ETF",
                 "Round Lot Size", "Test Issue", "NASDAQ Symbol"},
     .symbol = "ACT Symbol",
     .cqs = "CQS Symbol",
     .nasdaq = "NASDAQ Symbol",
     .exchange = "Exchange",
     .name = "Security Name",
     .test = "Test Issue",
     .testValue = "Y",
     .etf = "ETF",
     .fundType = "",
     .details = detailColumns({{Column::kName, "Security Name"},
                               {Column::kEtf, "ETF"},
                               {Column::kRoundLot, "Round Lot Size"},
                               {Column::kListingSymbol, "ACT Symbol"},
                               {Column::kCqsSymbol, "CQS Symbol"},
                               {Column::kNasdaqSymbol, "NASDAQ Symbol"}}),
     .typeOf =
         [](const TypeInputs& row) {
           return otherListedType(row.nasdaqSymbol, row.name, row.etf);
         }},
    {.file = DirectoryFile::kMutualFunds,
     .fileName = "mfundslist.txt",
     .columns = {"Fund Symbol", "Fund Name", "Fund Family Name", "Type",
                 "Category", "Pricing Agent"},
     .symbol = "Fund Symbol",
     .cqs = "",
     .nasdaq = "",
     .exchange = "",
     .name = "Fund Name",
     .test = "Fund Family Name",
     .testValue = "NASDAQ Test Funds",
     .etf = "",
     .fundType = "Type",
     .details = detailColumns({{Column::kName, "Fund Name"},
                               {Column::kListingSymbol, "Fund Symbol"},
                               {Column::kFundFamily, "Fund Family Name"}}),
     .typeOf = [](const TypeInputs& row) { return fundType(row.fundType); }},
}};

static_assert(rowsInOrder(kDirectoryLayouts, &DirectoryLayout::file),
              "kDirectoryLayouts stands in the order of DirectoryFile");

// The layout of `file`.
constexpr const DirectoryLayout& directoryLayout(DirectoryFile file) {
  return kDirectoryLayouts[static_cast<std::size_t>(file)];
}

// A directory file that is not in the expected shape: a missing header or
// column, a row of the wrong width, or no "File Creation Time:" line.
class DirectoryFormatError : public Failure {
 public:
  using Failure::Failure;
};

class DirectoryScanner {
 public:
  // Where the symbols of each exchange go, by ListingId; a null target
  // drops that exchange's rows.
  using Targets = std::array<SymbolList*, kListingCount>;
  // Where what describes them goes, where it is kept: by ListingId, null
  // for none.
  using DetailTargets = std::array<SymbolDetails*, kListingCount>;

  // Scans directory file `file`, taking symbols under `rules`; a row with
  // details gets its company among `companies` (none: no company).
  DirectoryScanner(DirectoryFile file, const ListingRules& rules,
                   Targets targets, DetailTargets details = {},
                   const Companies* companies = nullptr);

  DirectoryScanner(const DirectoryScanner&) = delete;
  DirectoryScanner& operator=(const DirectoryScanner&) = delete;

  // Takes the next piece of the file. Throws DirectoryFormatError.
  void feed(std::string_view piece);

  // Ends the file. Throws DirectoryFormatError when it was cut short.
  void finish();

 private:
  // Takes the whole lines of `text` and returns how many bytes they hold.
  std::size_t scan(std::string_view text);
  void line(std::string_view text);
  void header(std::string_view text);
  void row(std::string_view text);
  // The listing of the row of `fields`, if it is taken.
  std::optional<ListingId> exchangeOf(
      const std::vector<std::string_view>& fields) const;

  const DirectoryLayout& layout_;
  ListingRules rules_;
  Targets targets_;
  DetailTargets details_;
  CompanyJoin join_;
  bool headerSeen_ = false;
  bool footerSeen_ = false;
  std::size_t lineNumber_ = 0;
  std::size_t width_ = 0;  // fields per row
  // Where the header put the columns that symlist reads; kNone for a
  // column that the file has none of.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Columns {
    std::size_t symbol, name, test, etf, cqs, nasdaq, exchange, fundType;
  } at_{};
  // Where the column that gives each column of the details stands, by
  // Column (kNone: the file gives none).
  std::array<std::size_t, kColumns.size()> detailAt_{};
  PieceCarry carry_;
  std::size_t seen_ = 0;  // bytes of the carried line searched for its LF
  std::vector<std::string_view> fields_;
  std::string symbol_;
};

#endif  // SYMLIST_SOURCES_DIRECTORY_SCANNER_H_
