/*
 * Applies the rules in kColumns to a run, turning a source's text into the field that is written
 * and picking out the shown columns that need values kept or companies.
 */
#include "market/columns.h"

namespace {

// True iff `text` is a number as JSON writes one: digits, no leading zero.
bool jsonNumber(std::string_view text) {
  // So 0 and 100 go bare into json, while 007, -5 and 1.5 stay strings.
  return !text.empty() &&
         text.find_first_not_of("0123456789") == std::string_view::npos &&
         (text.size() == 1 || text[0] != '0');
}

}  // namespace

// The field may view `stored` itself, which must then outlive it.
std::optional<Field> fieldOf(Column id, std::string_view stored) {
  const ColumnRow& row = column(id);
  if (stored.empty() && !row.emptyIsText) return std::nullopt;
  switch (row.value) {
    case ColumnValue::kText:
      return Field{stored};
    case ColumnValue::kFlag:
      if (stored == "Y") return Field{"true", true};
      if (stored == "N") return Field{"false", true};
      return Field{stored};
    case ColumnValue::kNumber:
      return Field{stored, jsonNumber(stored)};
    case ColumnValue::kCode:
      for (const CodeWord& word : row.words) {
        // Places in `words` that a row leaves unfilled have empty codes, which must match nothing.
        if (!word.code.empty() && word.code == stored) return Field{word.word};
      }
      return Field{stored};
  }
  return Field{stored};
}

ColumnSet keptBeside(std::span<const Column> shown) {
  ColumnSet kept;
  for (Column id : shown) {
    const ColumnOrigin origin = column(id).origin;
    // Symbol, source and exchange columns add nothing here.
    if (origin == ColumnOrigin::kText || origin == ColumnOrigin::kType ||
        origin == ColumnOrigin::kCompany) {
      kept.add(id);
    }
  }
  return kept;
}

bool showsCompany(std::span<const Column> shown) {
  for (Column id : shown) {
    if (column(id).origin == ColumnOrigin::kCompany) return true;
  }
  return false;
}
