#include "market/symbol_details.h"

void SymbolDetails::keep(ColumnSet kept) {
  keptTexts_ = 0;
  for (const ColumnRow& row : kColumns) {
    if (row.origin == ColumnOrigin::kText && kept.contains(row.id)) {
      textColumns_[keptTexts_++] = row.id;
    }
  }
}
