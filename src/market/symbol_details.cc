/*
 * Turns a column set into the state that steers add() and forEachText().
 */
#include "market/symbol_details.h"

void SymbolDetails::keep(ColumnSet kept) {
  // Starts over: the constructor has already kept a set.
  keptTexts_ = 0;
  joined_ = false;
  for (const ColumnRow& row : kColumns) {
    if (!kept.contains(row.id)) continue;
    if (row.origin == ColumnOrigin::kText) textColumns_[keptTexts_++] = row.id;
    if (row.origin == ColumnOrigin::kCompany) joined_ = true;
  }
}
