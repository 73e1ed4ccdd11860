// The columns of a symbol's row in csv and json, one row each in kColumns:
// the name that csv's header and json's members give them, and how a value
// the directory gives is written (a word for a code, true or false, a
// number). --columns chooses which, in which order; kDefaultColumns are
// written without it.
#ifndef SYMLIST_MARKET_COLUMNS_H_
#define SYMLIST_MARKET_COLUMNS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "support/tables.h"

enum class Column : std::uint8_t {
  kSymbol,
  kName,
  kExchange,
  kType,
  kSource,
  kEtf,
  kMarketCategory,
  kFinancialStatus,
  kRoundLot,
  kListingSymbol,
  kCqsSymbol,
  kNasdaqSymbol,
  kFundFamily,
};

// How a column's value is written.
enum class ColumnValue : std::uint8_t {
  kText,    // as it stands
  kFlag,    // Y as true, N as false (json: the literals)
  kNumber,  // digits as a number (json: bare), anything else as it stands
  kCode,    // a code as its word (kWords), an unknown one as it stands
};

struct CodeWord {
  std::string_view code;
  std::string_view word;
};

struct ColumnRow {
  Column id;
  const char* name;  // csv's header, json's member
  ColumnValue value;
  std::array<CodeWord, 8> words = {};  // for kCode
};

inline constexpr std::array<ColumnRow, 13> kColumns = {{
    {Column::kSymbol, "symbol", ColumnValue::kText},
    {Column::kName, "name", ColumnValue::kText},
    {Column::kExchange, "exchange", ColumnValue::kText},
    {Column::kType, "type", ColumnValue::kText},
    {Column::kSource, "source", ColumnValue::kText},
    {Column::kEtf, "etf", ColumnValue::kFlag},
    {Column::kMarketCategory,
     "market_category",
     ColumnValue::kCode,
     {{{"Q", "Global Select"}, {"G", "Global"}, {"S", "Capital"}}}},
    {Column::kFinancialStatus,
     "financial_status",
     ColumnValue::kCode,
     {{{"N", "normal"},
       {"D", "deficient"},
       {"E", "delinquent"},
       {"Q", "bankrupt"},
       {"G", "deficient+bankrupt"},
       {"H", "deficient+delinquent"},
       {"J", "delinquent+bankrupt"},
       {"K", "deficient+delinquent+bankrupt"}}}},
    {Column::kRoundLot, "round_lot", ColumnValue::kNumber},
    {Column::kListingSymbol, "listing_symbol", ColumnValue::kText},
    {Column::kCqsSymbol, "cqs_symbol", ColumnValue::kText},
    {Column::kNasdaqSymbol, "nasdaq_symbol", ColumnValue::kText},
    {Column::kFundFamily, "fund_family", ColumnValue::kText},
}};

static_assert(rowsInIdOrder(kColumns),
              "kColumns stands in the order of Column");

constexpr const ColumnRow& column(Column id) {
  return kColumns[static_cast<std::size_t>(id)];
}

// The column that csv's header or json's member `name` names, if any.
inline std::optional<Column> columnNamed(std::string_view name) {
  return idNamed(kColumns, name);
}

// A set of columns.
using ColumnSet = EnumSet<Column>;

// The columns written without --columns, in their order.
inline constexpr std::array<Column, 5> kDefaultColumns = {
    Column::kSymbol, Column::kName, Column::kExchange, Column::kType,
    Column::kSource};

// One field of a row: its text, and whether json writes it bare (true,
// false, a number) rather than as a string.
struct Field {
  Field(std::string_view text, bool bare = false) : text(text), bare(bare) {}
  std::string_view text;
  bool bare;
  bool operator==(const Field&) const = default;
};

// One symbol's row: a field by Column, none where a column says nothing of
// it.
using SymbolRow = std::array<std::optional<Field>, kColumns.size()>;

// The field that column `id` writes for the value `stored` that the
// directory gave, or none for an empty one.
std::optional<Field> fieldOf(Column id, std::string_view stored);

#endif  // SYMLIST_MARKET_COLUMNS_H_
