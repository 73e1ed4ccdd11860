#include "market/symbol_details.h"

void SymbolDetails::keep(ColumnSet kept) {
  kept_ = kept;
  keptTexts_ = 0;
  for (const ColumnRow& row : kColumns) {
    // The symbol itself, its source, exchange and type have no text here.
    if (row.id == Column::kSymbol || row.id == Column::kSource ||
        row.id == Column::kExchange || row.id == Column::kType) {
      continue;
    }
    if (kept.contains(row.id)) textColumns_[keptTexts_++] = row.id;
  }
}

void SymbolDetails::appendField(std::optional<std::string_view> text) {
  std::size_t length = text ? text->size() + 1 : 0;
  for (; length >= 0x80; length >>= 7) {
    record_ += static_cast<char>(0x80 | (length & 0x7f));
  }
  record_ += static_cast<char>(length);
  if (text) record_ += *text;
}

void SymbolDetails::endEntry(std::optional<ExchangeId> exchange,
                             std::optional<SecurityType> type) {
  records_.push_back(record_);
  marks_.push_back(static_cast<std::uint8_t>(
      (exchange ? static_cast<unsigned>(*exchange) : kNone) |
      (type ? static_cast<unsigned>(*type) : kNone) << 4));
}

DetailTexts SymbolDetails::texts(std::size_t i) const {
  DetailTexts texts;
  forEachText(i, [&texts](Column id, std::optional<std::string_view> text) {
    texts[static_cast<std::size_t>(id)] = text;
  });
  return texts;
}
