// The details of downloaded symbols: what describes each beyond its text
// and its listing, one entry a symbol, kept beside a list of symbols in the
// same order, for the columns (columns.h) that the output shows and that
// are kept beside a symbol (keptBeside), and only those: a plain run keeps
// none and pays nothing for them, csv and json with the default columns
// keep a name and two bytes. The sources fill them; the output writes
// them.
#ifndef SYMLIST_MARKET_SYMBOL_DETAILS_H_
#define SYMLIST_MARKET_SYMBOL_DETAILS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "market/security_types.h"
#include "symbols/text_records.h"

class SymbolDetails {
 public:
  // Details that keep the columns `kept` (the others cost nothing).
  explicit SymbolDetails(ColumnSet kept = kDefaultDetails) { keep(kept); }

  // Keeps the columns `kept` instead. REQUIRES: no entry yet.
  void keep(ColumnSet kept);

  // The columns that details keep where no --columns says otherwise.
  static constexpr ColumnSet kDefaultDetails = {Column::kName, Column::kType};

  // Adds the entry of the next symbol: its type, its company (an entry of
  // the SEC's companies, market/companies.h, or none), kept where a company
  // column is, and its text of each kept text column, textOf(id): a
  // std::optional<std::string_view>, none where the source has no such
  // column. textOf is called for kept text columns alone, in the order of
  // kColumns, so that a source finds only what is kept and a row costs no
  // more than its kept texts.
  template <typename TextOf>
  void add(std::optional<SecurityType> type,
           std::optional<std::uint32_t> company, const TextOf& textOf) {
    std::array<TextRecords::Field, kColumns.size()> texts;
    for (std::size_t k = 0; k < keptTexts_; ++k) {
      texts[k].text = textOf(textColumns_[k]);
    }
    if (joined_) companies_.push_back(company.value_or(kNoCompany));
    try {
      types_.push_back(type ? static_cast<std::uint8_t>(*type) : kNone);
      try {
        records_.add(std::span(texts.data(), keptTexts_));
      } catch (...) {
        types_.pop_back();  // nothing half added
        throw;
      }
    } catch (...) {
      if (joined_) companies_.pop_back();
      throw;
    }
  }

  std::size_t size() const { return types_.size(); }

  // The type of symbol i. REQUIRES: i < size().
  std::optional<SecurityType> type(std::size_t i) const {
    if (types_[i] == kNone) return std::nullopt;
    return static_cast<SecurityType>(types_[i]);
  }
  // The company of symbol i, where a company column is kept and it has one.
  std::optional<std::uint32_t> company(std::size_t i) const {
    if (i >= companies_.size() || companies_[i] == kNoCompany) {
      return std::nullopt;
    }
    return companies_[i];
  }

  // Calls take(id, text) for each kept text column of symbol i, in the
  // order of kColumns; text is a std::optional<std::string_view>.
  template <typename Take>
  void forEachText(std::size_t i, const Take& take) const {
    records_.forEach(i, keptTexts_,
                     [&](std::size_t k, const TextRecords::Field& field) {
                       take(textColumns_[k], field.text);
                     });
  }

 private:
  static constexpr std::uint8_t kNone = 0xff;
  static constexpr std::uint32_t kNoCompany = 0xffffffff;
  static_assert(kSecurityTypes.size() < kNone, "a type fits one byte");

  // The kept columns that have a text, in the order of kColumns.
  std::array<Column, kColumns.size()> textColumns_{};
  std::size_t keptTexts_ = 0;
  // An entry's type (kNone: none).
  std::vector<std::uint8_t> types_;
  // An entry's kept text columns, in the order of kColumns, in one record:
  // an entry costs one offset, and a column a byte more than its text.
  TextRecords records_;
  // Whether a company column is kept: then an entry's company
  // (kNoCompany: none).
  bool joined_ = false;
  std::vector<std::uint32_t> companies_;
};

#endif  // SYMLIST_MARKET_SYMBOL_DETAILS_H_
