// The listings that symlist downloads, the exchanges' and then the mutual
// fund list: one row each, read by the command line (options and help
// text), the downloader (order of work, progress lines, listing host
// paths), the symbol directory scanner (which file, which code), the bash
// completion (through the help text) and the tests. Adding an exchange is
// one row here.
#ifndef SYMLIST_MARKET_EXCHANGES_H_
#define SYMLIST_MARKET_EXCHANGES_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/tables.h"

// In the order of work and of the output.
enum class ExchangeId : std::uint8_t {
  kNasdaq,
  kAmex,
  kNyse,
  kArca,
  kCboe,
  kIex,
  kFunds,  // the mutual fund list, after the exchanges
};

// The files of NASDAQ's symbol directory.
enum class DirectoryFile { kNasdaqListed, kOtherListed, kMutualFunds };

struct Exchange {
  ExchangeId id;
  const char* option;         // the long option, "nasdaq"
  char shortOption;           // its one-letter form, or 0 for none
  int helpRank;               // its place among the exchanges in the help text
  const char* name;           // as the help text names it, "NASDAQ"
  const char* progress;       // the line printed before its symbols
  const char* listingCode;    // "exchange=" on a listing host, or null
  DirectoryFile file;         // the directory file that lists it
  const char* directoryCode;  // its "Exchange" code in otherlisted.txt
  // The exchange column's value for its symbols, or null for none (the
  // mutual funds, which no exchange lists).
  const char* exchangeColumn;
  // What a refusal calls it: "NYSE Arca is not served ...".
  const char* called;
};

// "Downoading" is misspelt on purpose: scripts match these console bytes.
inline constexpr std::array<Exchange, 7> kExchanges = {{
    {ExchangeId::kNasdaq, "nasdaq", 'q', 1, "NASDAQ",
     "Downoading NASDAQ symbols...", "Q", DirectoryFile::kNasdaqListed, "",
     "NASDAQ", "NASDAQ"},
    {ExchangeId::kAmex, "amex", 'a', 2, "AMEX", "Downloading AMEX symbols...",
     "1", DirectoryFile::kOtherListed, "A", "AMEX", "AMEX"},
    {ExchangeId::kNyse, "nyse", 'n', 0, "NYSE", "Downloading NYSE symbols...",
     "N", DirectoryFile::kOtherListed, "N", "NYSE", "NYSE"},
    {ExchangeId::kArca, "arca", 0, 3, "NYSE Arca",
     "Downloading NYSE Arca symbols...", nullptr, DirectoryFile::kOtherListed,
     "P", "NYSE Arca", "NYSE Arca"},
    {ExchangeId::kCboe, "cboe", 0, 4, "Cboe BZX",
     "Downloading Cboe BZX symbols...", nullptr, DirectoryFile::kOtherListed,
     "Z", "Cboe BZX", "Cboe BZX"},
    {ExchangeId::kIex, "iex", 0, 5, "IEX", "Downloading IEX symbols...",
     nullptr, DirectoryFile::kOtherListed, "V", "IEX", "IEX"},
    {ExchangeId::kFunds, "funds", 0, 6, "mutual fund",
     "Downloading mutual fund symbols...", nullptr, DirectoryFile::kMutualFunds,
     "", nullptr, "the mutual fund list"},
}};

inline constexpr std::size_t kExchangeCount = kExchanges.size();

static_assert(rowsInIdOrder(kExchanges),
              "kExchanges stands in the order of ExchangeId");

static_assert(
    [] {
      // Each place in the help text taken once: the ranks are 0, 1, 2, ...
      bool taken[kExchangeCount] = {};
      for (const Exchange& row : kExchanges) {
        if (row.helpRank < 0 || row.helpRank >= int{kExchangeCount} ||
            taken[row.helpRank]) {
          return false;
        }
        taken[row.helpRank] = true;
      }
      return true;
    }(),
    "each exchange has a place of its own in the help text");

// The row of `id`.
constexpr const Exchange& exchange(ExchangeId id) {
  return kExchanges[static_cast<std::size_t>(id)];
}

// A set of exchanges; ids() walks it in the order of work.
using ExchangeSet = EnumSet<ExchangeId>;

#endif  // SYMLIST_MARKET_EXCHANGES_H_
