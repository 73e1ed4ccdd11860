// The listings that symlist can download: the six exchanges', the SEC's
// OTC registrants and the mutual fund list, one row each, which says all that
// differs between them: the option that asks for it, where its rows come from,
// the exchange its rows are on (or none), its console line and how old its
// option is. Read by the command line (options and help text), the downloader
// (order of work, progress lines, listing host paths), the symbol directory
// scanner (which file, which code), the write step (the exchange column),
// the bash completion (through the help text) and the tests. Adding a
// listing is one row here and the reader of its rows.
#ifndef SYMLIST_MARKET_LISTINGS_H_
#define SYMLIST_MARKET_LISTINGS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/tables.h"

// In the order of work and of the output.
enum class ListingId : std::uint8_t {
  kNasdaq,
  kAmex,
  kNyse,
  kArca,
  kCboe,
  kIex,
  kOtc,    // the SEC's OTC registrants, after the exchanges
  kFunds,  // the mutual fund list, last
};

// Where a listing's rows come from.
enum class RowsFrom : std::uint8_t {
  kListingSource,  // the run's listing source (sources/listing_source.h)
  kSecTickers,     // the SEC's ticker file (sources/sec_tickers.h)
};

// The files of NASDAQ's symbol directory.
enum class DirectoryFile { kNasdaqListed, kOtherListed, kMutualFunds };

struct Listing {
  ListingId id;
  const char* option;  // the long option, "nasdaq"
  char shortOption;    // its one-letter form, or 0 for none
  // When its option came, as OptionRow::since counts (app/option_table.h).
  int optionSince;
  int helpRank;          // its place among the listings in the help text
  const char* name;      // as the help text names it, "NASDAQ"
  const char* progress;  // the line printed before its symbols
  RowsFrom from;
  const char* listingCode;    // "exchange=" on a listing host, or null
  DirectoryFile file;         // the directory file that lists it, if it comes
                              // from the listing source
  const char* directoryCode;  // its "Exchange" code in otherlisted.txt
  // The exchange its rows are on, as the exchange column writes it, or null
  // for none (the mutual funds, which no exchange lists).
  const char* exchange;
  // What a refusal calls it: "NYSE Arca is not served ...".
  const char* called;
  // Whether --all asks for it: the exchanges.
  bool inAll;
};

// "Downoading" is misspelt on purpose: scripts match these console bytes.
inline constexpr std::array<Listing, 8> kListings = {{
    {.id = ListingId::kNasdaq,
     .option = "nasdaq",
     .shortOption = 'q',
     .optionSince = 0,
     .helpRank = 1,
     .name = "NASDAQ",
     .progress = "Downoading NASDAQ symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = "Q",
     .file = DirectoryFile::kNasdaqListed,
     .directoryCode = "",
     .exchange = "NASDAQ",
     .called = "NASDAQ",
     .inAll = true},
    {.id = ListingId::kAmex,
     .option = "amex",
     .shortOption = 'a',
     .optionSince = 0,
     .helpRank = 2,
     .name = "AMEX",
     .progress = "Downloading AMEX symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = "1",
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "A",
     .exchange = "AMEX",
     .called = "AMEX",
     .inAll = true},
    {.id = ListingId::kNyse,
     .option = "nyse",
     .shortOption = 'n',
     .optionSince = 0,
     .helpRank = 0,
     .name = "NYSE",
     .progress = "Downloading NYSE symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = "N",
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "N",
     .exchange = "NYSE",
     .called = "NYSE",
     .inAll = true},
    {.id = ListingId::kArca,
     .option = "arca",
     .shortOption = 0,
     .optionSince = 1,
     .helpRank = 3,
     .name = "NYSE Arca",
     .progress = "Downloading NYSE Arca symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = nullptr,
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "P",
     .exchange = "NYSE Arca",
     .called = "NYSE Arca",
     .inAll = true},
    {.id = ListingId::kCboe,
     .option = "cboe",
     .shortOption = 0,
     .optionSince = 1,
     .helpRank = 4,
     .name = "Cboe BZX",
     .progress = "Downloading Cboe BZX symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = nullptr,
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "Z",
     .exchange = "Cboe BZX",
     .called = "Cboe BZX",
     .inAll = true},
    {.id = ListingId::kIex,
     .option = "iex",
     .shortOption = 0,
     .optionSince = 1,
     .helpRank = 5,
     .name = "IEX",
     .progress = "Downloading IEX symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = nullptr,
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "V",
     .exchange = "IEX",
     .called = "IEX",
     .inAll = true},
    // Every company that files with the SEC and whose ticker the SEC lists
    // on OTC: one line announces the SEC's ticker file, which also gives
    // the company columns.
    {.id = ListingId::kOtc,
     .option = "otc",
     .shortOption = 0,
     .optionSince = 7,
     .helpRank = 7,
     .name = "OTC",
     .progress = "Downloading SEC company tickers...",
     .from = RowsFrom::kSecTickers,
     .listingCode = nullptr,
     .file = DirectoryFile::kOtherListed,
     .directoryCode = "",
     .exchange = "OTC",
     .called = "the SEC's OTC list",
     .inAll = false},
    // The mutual funds, which no exchange lists.
    {.id = ListingId::kFunds,
     .option = "funds",
     .shortOption = 0,
     .optionSince = 5,
     .helpRank = 6,
     .name = "mutual fund",
     .progress = "Downloading mutual fund symbols...",
     .from = RowsFrom::kListingSource,
     .listingCode = nullptr,
     .file = DirectoryFile::kMutualFunds,
     .directoryCode = "",
     .exchange = nullptr,
     .called = "the mutual fund list",
     .inAll = false},
}};

inline constexpr std::size_t kListingCount = kListings.size();

static_assert(rowsInIdOrder(kListings),
              "kListings stands in the order of ListingId");

static_assert(
    [] {
      // Each place in the help text taken once: the ranks are 0, 1, 2, ...
      bool taken[kListingCount] = {};
      for (const Listing& row : kListings) {
        if (row.helpRank < 0 || row.helpRank >= int{kListingCount} ||
            taken[row.helpRank]) {
          return false;
        }
        taken[row.helpRank] = true;
      }
      return true;
    }(),
    "each listing has a place of its own in the help text");

// The row of `id`.
constexpr const Listing& listing(ListingId id) {
  return kListings[static_cast<std::size_t>(id)];
}

// A set of listings; ids() walks it in the order of work.
using ListingSet = EnumSet<ListingId>;

// The listings of `set` whose rows come `from` there.
inline ListingSet listingsFrom(const ListingSet& set, RowsFrom from) {
  ListingSet chosen;
  for (ListingId id : set.ids()) {
    if (listing(id).from == from) chosen.add(id);
  }
  return chosen;
}

#endif  // SYMLIST_MARKET_LISTINGS_H_
