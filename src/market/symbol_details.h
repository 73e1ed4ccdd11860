// The details of downloaded symbols: what describes each beyond its text,
// the security's name, the exchange that lists it and, for a row of the
// symbol directory, its security type. Kept beside a list of symbols, one
// entry a symbol in the same order, only when the output shows them
// (ListingRules::details); a plain run keeps none and pays nothing for
// them. The sources fill them; the output writes them as columns
// (columns.h).
#ifndef SYMLIST_MARKET_SYMBOL_DETAILS_H_
#define SYMLIST_MARKET_SYMBOL_DETAILS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "market/exchanges.h"
#include "market/security_types.h"
#include "symbols/symbol_list.h"

class SymbolDetails {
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

#endif  // SYMLIST_MARKET_SYMBOL_DETAILS_H_
