#include "market/symbol_details.h"

namespace {

// The columns whose text details keep: all but those of the symbol itself,
// its source, exchange and type.
bool textColumn(Column id) {
  return id != Column::kSymbol && id != Column::kSource &&
         id != Column::kExchange && id != Column::kType;
}

}  // namespace

SymbolDetails::SymbolDetails(ColumnSet kept) : kept_(kept) {}

void SymbolDetails::add(std::optional<ExchangeId> exchange,
                        std::optional<SecurityType> type,
                        const DetailTexts& texts) {
  std::uint16_t none = 0;
  for (const ColumnRow& row : kColumns) {
    if (!textColumn(row.id) || !kept_.contains(row.id)) continue;
    const auto i = static_cast<std::size_t>(row.id);
    texts_[i].push_back(texts[i].value_or(""));
    if (!texts[i]) none |= static_cast<std::uint16_t>(1u << i);
  }
  if (none != 0 && !marksNone_) {
    none_.assign(marks_.size(), 0);
    marksNone_ = true;
  }
  if (marksNone_) none_.push_back(none);
  marks_.push_back(static_cast<std::uint8_t>(
      (exchange ? static_cast<unsigned>(*exchange) : kNone) |
      (type ? static_cast<unsigned>(*type) : kNone) << 4));
}

std::optional<std::string_view> SymbolDetails::text(Column id,
                                                    std::size_t i) const {
  const auto column = static_cast<std::size_t>(id);
  if (!textColumn(id) || !kept_.contains(id)) return std::nullopt;
  if (marksNone_ && (none_[i] >> column & 1) != 0) return std::nullopt;
  return texts_[column][i];
}
