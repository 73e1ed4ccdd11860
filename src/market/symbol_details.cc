#include "market/symbol_details.h"

void SymbolDetails::keep(ColumnSet kept) {
  keptTexts_ = 0;
  for (const ColumnRow& row : kColumns) {
    if (row.origin == ColumnOrigin::kText && kept.contains(row.id)) {
      textColumns_[keptTexts_++] = row.id;
    }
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

void SymbolDetails::endEntry(std::optional<SecurityType> type) {
  records_.push_back(record_);
  types_.push_back(type ? static_cast<std::uint8_t>(*type) : kNone);
}
