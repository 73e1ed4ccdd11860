// The details of downloaded symbols: what describes each beyond its text,
// one entry a symbol, kept beside a list of symbols in the same order, for
// the columns (columns.h) that the output shows, and only those: a plain
// run keeps none and pays nothing for them, csv and json with the default
// columns keep a name and two bytes. The sources fill them; the output
// writes them.
#ifndef SYMLIST_MARKET_SYMBOL_DETAILS_H_
#define SYMLIST_MARKET_SYMBOL_DETAILS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "market/exchanges.h"
#include "market/security_types.h"
#include "symbols/symbol_list.h"

// The texts of one symbol, by Column: the directory's own value (a code as
// it stands), none where its file has no such column. Symbol, source,
// exchange and type are not given so.
using DetailTexts =
    std::array<std::optional<std::string_view>, kColumns.size()>;

class SymbolDetails {
 public:
  // Details that keep the columns `kept` (the others cost nothing).
  explicit SymbolDetails(ColumnSet kept = kDefaultDetails) { keep(kept); }

  // Keeps the columns `kept` instead. REQUIRES: no entry yet.
  void keep(ColumnSet kept);

  // The columns that details keep where no --columns says otherwise.
  static constexpr ColumnSet kDefaultDetails = {
      Column::kName, Column::kExchange, Column::kType};

  // Whether column `id` is kept: a source need not find a column that is
  // not.
  bool keeps(Column id) const { return kept_.contains(id); }

  // Adds the entry of the next symbol, whose text of each kept column is
  // textOf(id): a std::optional<std::string_view>, none where the source
  // has no such column. Called for kept columns alone, in the order of
  // kColumns, so that a source finds only what is kept and a row costs no
  // more than its kept texts.
  template <typename TextOf>
  void add(std::optional<ExchangeId> exchange, std::optional<SecurityType> type,
           const TextOf& textOf) {
    record_.clear();
    for (std::size_t k = 0; k < keptTexts_; ++k) {
      appendField(textOf(textColumns_[k]));
    }
    endEntry(exchange, type);
  }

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
  // Calls take(id, text) for each kept text column of symbol i, in the
  // order of kColumns; text is a std::optional<std::string_view>.
  template <typename Take>
  void forEachText(std::size_t i, const Take& take) const {
    const std::string_view record = records_[i];
    std::size_t at = 0;
    for (std::size_t k = 0; k < keptTexts_; ++k) {
      std::size_t length = 0;
      for (unsigned shift = 0;; shift += 7) {
        const auto group = static_cast<unsigned char>(record[at++]);
        length |= std::size_t{group & 0x7fu} << shift;
        if (group < 0x80) break;
      }
      if (length == 0) {
        take(textColumns_[k], std::optional<std::string_view>());
        continue;
      }
      take(textColumns_[k],
           std::optional<std::string_view>(record.substr(at, length - 1)));
      at += length - 1;
    }
  }
  // The texts of symbol i's kept columns, none for the others.
  DetailTexts texts(std::size_t i) const;
  // The text of kept column `id`, or none.
  std::optional<std::string_view> text(Column id, std::size_t i) const {
    return texts(i)[static_cast<std::size_t>(id)];
  }

 private:
  static constexpr unsigned kNone = 0x0f;
  static_assert(kExchangeCount < kNone && kSecurityTypes.size() < kNone,
                "an exchange and a type fit one byte");

  // Appends one column's field to record_, and ends the entry.
  void appendField(std::optional<std::string_view> text);
  void endEntry(std::optional<ExchangeId> exchange,
                std::optional<SecurityType> type);

  ColumnSet kept_;
  // The kept columns that have a text, in the order of kColumns.
  std::array<Column, kColumns.size()> textColumns_{};
  std::size_t keptTexts_ = 0;
  // An entry's exchange in the low four bits, its type in the high four
  // (kNone: none).
  std::vector<std::uint8_t> marks_;
  // An entry's kept text columns, in the order of kColumns, in one record
  // of the list: each column its length + 1 (0 for none) in 7-bit groups,
  // low group first, the high bit set on each but the last; then its
  // bytes. One list, not one a column: an entry costs one offset, and a
  // column one byte more than its text.
  SymbolList records_;
  std::string record_;  // the record being made
};

#endif  // SYMLIST_MARKET_SYMBOL_DETAILS_H_
