// What describes each downloaded symbol beyond its text: the security's
// name, the exchange that lists it and, for a row of the symbol directory,
// its security type. Kept beside the symbols, one entry a symbol in the same
// order, only when the output shows it (ListingRules::describe); a plain run
// keeps none and pays nothing for it.
#ifndef SYMLIST_SOURCES_LISTING_DETAILS_H_
#define SYMLIST_SOURCES_LISTING_DETAILS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sources/exchanges.h"
#include "sources/security_types.h"
#include "symbols/symbol_list.h"

class ListingDetails {
 public:
  // Adds the entry of the next symbol.
  void add(std::string_view name, ExchangeId exchange,
           std::optional<SecurityType> type) {
    names_.push_back(name);
    marks_.push_back(static_cast<std::uint8_t>(
        static_cast<unsigned>(exchange) |
        (type ? (static_cast<unsigned>(*type) + 1) << 4 : 0)));
  }

  std::size_t size() const { return marks_.size(); }

  // The entry of symbol i. REQUIRES: i < size().
  std::string_view name(std::size_t i) const { return names_[i]; }
  ExchangeId exchange(std::size_t i) const {
    return static_cast<ExchangeId>(marks_[i] & 0x0f);
  }
  std::optional<SecurityType> type(std::size_t i) const {
    const unsigned type = marks_[i] >> 4;
    if (type == 0) return std::nullopt;
    return static_cast<SecurityType>(type - 1);
  }

 private:
  static_assert(kExchangeCount <= 16 && kSecurityTypes.size() < 16,
                "an exchange and a type fit one byte");

  SymbolList names_;
  // An entry's exchange in the low four bits, its type + 1 (0: none) in the
  // high four.
  std::vector<std::uint8_t> marks_;
};

// The downloaded symbols: one list a chosen exchange, in the order of work,
// and, when that was asked for, what describes them, one ListingDetails a
// list. A list is complete once its source says so (ListingSource::Done);
// until then only the source touches it.
struct Downloaded {
  // Room for `exchanges` lists, and their details with `describe`.
  Downloaded(std::size_t exchanges, bool describe)
      : lists(exchanges), details(describe ? exchanges : 0) {}

  // The lists never move: each may be read on another thread once done.
  std::vector<SymbolList> lists;
  std::vector<ListingDetails> details;  // none, or one a list

  // How many symbols all the lists hold.
  std::size_t size() const {
    std::size_t total = 0;
    for (const SymbolList& list : lists) total += list.size();
    return total;
  }
};

#endif  // SYMLIST_SOURCES_LISTING_DETAILS_H_
