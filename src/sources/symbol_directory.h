// Reads the two files of NASDAQ's symbol directory as they arrive.
//
// Each is text, one row per line (LF or CR LF), fields separated by '|'. The
// first line names the columns; rows are matched to them by name, so the
// columns may come in any order. The last non-empty line starts with
// "File Creation Time:"; without it the file was cut short.
//  - nasdaqlisted.txt: every row is a NASDAQ listing, its symbol in "Symbol".
//  - otherlisted.txt: the symbol is in "ACT Symbol", and "Exchange" holds
//    the code of the exchange that lists it (kExchanges' directoryCode: A
//    for NYSE American, formerly AMEX, N NYSE, P NYSE Arca, Z Cboe BZX, V
//    IEX); a code that no row knows is skipped.
// Rows with "Test Issue" Y are skipped, and so are rows with "ETF" Y when
// ETFs are excluded and rows of a type that is not kept (security_types.h).
// The symbol is written in the notation of the rules (notation.h).
#ifndef SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
#define SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/exchanges.h"
#include "sources/listing_rules.h"
#include "support/error.h"
#include "support/symbols.h"

// The name of a directory file: "nasdaqlisted.txt" or "otherlisted.txt".
const char* directoryFileName(DirectoryFile file);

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

  // Scans directory file `file`, taking symbols under `rules`.
  DirectoryScanner(DirectoryFile file, const ListingRules& rules,
                   Targets targets);

  DirectoryScanner(const DirectoryScanner&) = delete;
  DirectoryScanner& operator=(const DirectoryScanner&) = delete;

  // Takes the next piece of the file. Throws DirectoryFormatError.
  void feed(std::string_view piece);

  // Ends the file. Throws DirectoryFormatError when it was cut short.
  void finish();

 private:
  void line(std::string_view text);
  void header(std::string_view text);
  void row(std::string_view text);

  bool other_;
  ListingRules rules_;
  Targets targets_;
  SymbolList* listed_ = nullptr;  // nasdaqlisted.txt: every row's target
  bool headerSeen_ = false;
  bool footerSeen_ = false;
  std::size_t lineNumber_ = 0;
  std::size_t width_ = 0;  // fields per row
  std::size_t symbolColumn_ = 0;
  std::size_t nameColumn_ = 0;
  std::size_t testColumn_ = 0;
  std::size_t etfColumn_ = 0;
  std::size_t exchangeColumn_ = 0;  // otherlisted.txt only
  std::size_t cqsColumn_ = 0;       // otherlisted.txt only
  std::size_t nasdaqColumn_ = 0;    // otherlisted.txt only
  std::string carry_;               // an unfinished line
  std::vector<std::string_view> fields_;
  std::string symbol_;
};

#endif  // SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
