// The columns of a symbol's details, one row each in kColumns: what csv's
// header and json's members call them, in the order a row shows them.
#ifndef SYMLIST_MARKET_COLUMNS_H_
#define SYMLIST_MARKET_COLUMNS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/tables.h"

enum class Column : std::uint8_t { kSymbol, kName, kExchange, kType, kSource };

struct ColumnRow {
  Column id;
  const char* name;  // csv's header, json's member
};

inline constexpr std::array<ColumnRow, 5> kColumns = {{
    {Column::kSymbol, "symbol"},
    {Column::kName, "name"},
    {Column::kExchange, "exchange"},
    {Column::kType, "type"},
    {Column::kSource, "source"},
}};

static_assert(rowsInIdOrder(kColumns),
              "kColumns stands in the order of Column");

constexpr const ColumnRow& column(Column id) {
  return kColumns[static_cast<std::size_t>(id)];
}

// One symbol's row: a field by Column, none where a column says nothing of
// it.
using SymbolRow = std::array<std::optional<std::string_view>, kColumns.size()>;

#endif  // SYMLIST_MARKET_COLUMNS_H_
