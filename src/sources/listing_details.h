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

  // Adds the entries of `other` after these.
  void append(const ListingDetails& other) {
    for (std::size_t i = 0; i < other.size(); ++i) {
      add(other.name(i), other.exchange(i), other.type(i));
    }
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

// The downloaded symbols, in the order of work, and what describes them
// when that was asked for.
struct Downloaded {
  SymbolList symbols;
  std::optional<ListingDetails> details;  // one entry a symbol
};

#endif  // SYMLIST_SOURCES_LISTING_DETAILS_H_
