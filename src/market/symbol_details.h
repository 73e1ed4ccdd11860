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

  // Adds the entry of the next symbol, whose text of each kept text column
  // is textOf(id): a std::optional<std::string_view>, none where the source
  // has no such column. Called for kept text columns alone, in the order
  // of kColumns, so that a source finds only what is kept and a row costs
  // no more than its kept texts.
  template <typename TextOf>
  void add(std::optional<SecurityType> type, const TextOf& textOf) {
    std::array<TextRecords::Field, kColumns.size()> texts;
    for (std::size_t k = 0; k < keptTexts_; ++k) {
      texts[k].text = textOf(textColumns_[k]);
    }
    types_.push_back(type ? static_cast<std::uint8_t>(*type) : kNone);
    try {
      records_.add(std::span(texts.data(), keptTexts_));
    } catch (...) {
      types_.pop_back();  // nothing half added
      throw;
    }
  }

  std::size_t size() const { return types_.size(); }

  // The type of symbol i. REQUIRES: i < size().
  std::optional<SecurityType> type(std::size_t i) const {
    if (types_[i] == kNone) return std::nullopt;
    return static_cast<SecurityType>(types_[i]);
  }
  // The companies of the symbols, joined once the list is complete: an
  // entry of Companies (market/companies.h) a symbol, kNoCompany for none.
  static constexpr std::uint32_t kNoCompany = 0xffffffff;
  void joinCompanies(std::vector<std::uint32_t> companies) {
    companies_ = std::move(companies);
  }
  // The company of symbol i, if the lists were joined and it has one.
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
  static_assert(kSecurityTypes.size() < kNone, "a type fits one byte");

  // The kept columns that have a text, in the order of kColumns.
  std::array<Column, kColumns.size()> textColumns_{};
  std::size_t keptTexts_ = 0;
  // An entry's type (kNone: none).
  std::vector<std::uint8_t> types_;
  // An entry's kept text columns, in the order of kColumns, in one record:
  // an entry costs one offset, and a column a byte more than its text.
  TextRecords records_;
  std::vector<std::uint32_t> companies_;  // none until joined
};

#endif  // SYMLIST_MARKET_SYMBOL_DETAILS_H_
