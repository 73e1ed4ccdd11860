// DirectoryScanner reads the two files of NASDAQ's symbol directory as they
// arrive.
//
// Each is text, one row per line (LF or CR LF), fields separated by '|'. The
// first line names the columns; rows are matched to them by name, so the
// columns may come in any order. The last non-empty line starts with
// "File Creation Time:"; without it the file was cut short. The two files
// differ in their columns alone, one layout each (kDirectoryLayouts):
//  - nasdaqlisted.txt: every row is a NASDAQ listing, its symbol in "Symbol".
//  - otherlisted.txt: the symbol is in "ACT Symbol", and "Exchange" holds
//    the code of the exchange that lists it (kExchanges' directoryCode: A
//    for NYSE American, formerly AMEX, N NYSE, P NYSE Arca, Z Cboe BZX, V
//    IEX); a code that no row knows is skipped.
// Rows with "Test Issue" Y are skipped, and so are rows with "ETF" Y when
// ETFs are excluded and rows of a type that is not kept (security_types.h).
// The symbol is written in the notation of the rules (notation.h).
#ifndef SYMLIST_SOURCES_DIRECTORY_SCANNER_H_
#define SYMLIST_SOURCES_DIRECTORY_SCANNER_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/exchanges.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "market/security_types.h"
#include "sources/type_rules.h"
#include "support/error.h"
#include "support/piece_carry.h"
#include "symbols/symbol_list.h"

// The columns of a directory file that symlist reads.
struct DirectoryLayout {
  DirectoryFile file;
  const char* name;  // "nasdaqlisted.txt"
  // Every column the header must name.
  std::array<std::string_view, 8> columns;
  std::string_view symbol;    // the main column: BRK.B, ABR$D
  std::string_view cqs;       // the CQS notation: BRK.B, ABRpD
  std::string_view nasdaq;    // NASDAQ's notation: BRK.B, ABR-D
  std::string_view exchange;  // the exchange code, or empty: every row NASDAQ's
  // The type of a row, from its NASDAQ notation, name and ETF mark.
  SecurityType (*typeOf)(std::string_view nasdaqSymbol,
                         std::string_view securityName, bool etf);
};

inline constexpr std::array<DirectoryLayout, 2> kDirectoryLayouts = {{
    {DirectoryFile::kNasdaqListed,
     "nasdaqlisted.txt",
     {"Symbol", "Security Name", "Market Category", "Test Issue",
      "Financial Status", "Round Lot Size", "ETF", "NextShares"},
     "Symbol",
     "Symbol",
     "Symbol",
     "",
     nasdaqListedType},
    {DirectoryFile::kOtherListed,
     "otherlisted.txt",
     {"ACT Symbol", "Security Name", "Exchange", "CQS Symbol", "ETF",
      "Round Lot Size", "Test Issue", "NASDAQ Symbol"},
     "ACT Symbol",
     "CQS Symbol",
     "NASDAQ Symbol",
     "Exchange",
     otherListedType},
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
  // Where the symbols of each exchange go, by ExchangeId; a null target
  // drops that exchange's rows.
  using Targets = std::array<SymbolList*, kExchangeCount>;
  // Where what describes them goes, where it is kept: by ExchangeId, null
  // for none.
  using DetailTargets = std::array<SymbolDetails*, kExchangeCount>;

  // Scans directory file `file`, taking symbols under `rules`.
  DirectoryScanner(DirectoryFile file, const ListingRules& rules,
                   Targets targets, DetailTargets details = {});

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
  // The exchange of a row whose exchange code is `code`, if it is taken.
  std::optional<ExchangeId> exchangeOf(std::string_view code) const;

  const DirectoryLayout& layout_;
  ListingRules rules_;
  Targets targets_;
  DetailTargets details_;
  bool headerSeen_ = false;
  bool footerSeen_ = false;
  std::size_t lineNumber_ = 0;
  std::size_t width_ = 0;  // fields per row
  // Where the header put the columns that symlist reads.
  struct Columns {
    std::size_t symbol, name, test, etf, cqs, nasdaq, exchange;
  } at_{};
  PieceCarry carry_;
  std::vector<std::string_view> fields_;
  std::string symbol_;
};

#endif  // SYMLIST_SOURCES_DIRECTORY_SCANNER_H_
