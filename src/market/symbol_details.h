// The details of downloaded symbols: what describes each beyond its text,
// one entry a symbol, kept beside a list of symbols in the same order, for
// the columns (columns.h) that the output shows, and only those: a plain
// run keeps none and pays nothing for them, csv and json with the default
// columns keep a name and a byte. The sources fill them; the output writes
// them.
#ifndef SYMLIST_MARKET_SYMBOL_DETAILS_H_
#define SYMLIST_MARKET_SYMBOL_DETAILS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "market/exchanges.h"
#include "market/security_types.h"
#include "symbols/symbol_list.h"

// The texts a source gives of one symbol, by Column: the directory's own
// value (a code as it stands), none where its file has no such column.
// Symbol, source, exchange and type are not given so.
using DetailTexts = std::array<std::optional<std::string_view>, kColumns.size()>;

class SymbolDetails {
 public:
  // Details that keep the columns `kept` (the others cost nothing).
  explicit SymbolDetails(ColumnSet kept = kDefaultDetails);

  // Keeps the columns `kept` instead. REQUIRES: no entry yet.
  void keep(ColumnSet kept) { kept_ = kept; }

  // The columns that details keep where no --columns says otherwise.
  static constexpr ColumnSet kDefaultDetails = {Column::kName,
                                                Column::kExchange,
                                                Column::kType};

  // Whether column `id` is kept: a source need not find a column that is
  // not.
  bool keeps(Column id) const { return kept_.contains(id); }

  // Adds the entry of the next symbol.
  void add(std::optional<ExchangeId> exchange,
           std::optional<SecurityType> type, const DetailTexts& texts);

  std::size_t size() const { return marks_.size(); }

  // The entry of symbol i. REQUIRES: i < size().
  std::optional<ExchangeId> exchange(std::size_t i) const {
    const unsigned id = marks_[i] & 0x0f;
    if (id == kNone) return std::nullopt;
    return static_cast<ExchangeId>(id);
  }
  std::optional<SecurityType> type(std::size_t i) const {
    const unsigned type = marks_[i] >> 4;
    if (type == kNone) return std::nullopt;
    return static_cast<SecurityType>(type);
  }
  // The text of kept column `id`, or none.
  std::optional<std::string_view> text(Column id, std::size_t i) const;

 private:
  static constexpr unsigned kNone = 0x0f;
  static_assert(kExchangeCount < kNone && kSecurityTypes.size() < kNone,
                "an exchange and a type fit one byte");

  ColumnSet kept_;
  // An entry's exchange in the low four bits, its type in the high four
  // (kNone: none).
  std::vector<std::uint8_t> marks_;
  // The kept text columns, a list each, an entry a symbol ("" for none).
  std::array<SymbolList, kColumns.size()> texts_;
  // A bit a column for the entries whose text is none; made at the first
  // such entry (marksNone_), so that details whose texts all stand pay
  // nothing for it.
  std::vector<std::uint16_t> none_;
  bool marksNone_ = false;
  static_assert(kColumns.size() <= 16, "a column is a bit of a none_ entry");
};

#endif  // SYMLIST_MARKET_SYMBOL_DETAILS_H_
