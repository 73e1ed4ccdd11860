// The columns of a symbol's row in csv and json, one row each in kColumns:
// the name that csv's header and json's members give them, where the value
// comes from, and how a value a source gives is written (a word for a code,
// true or false, a number). --columns chooses which, in which order;
// kDefaultColumns are written without it. A column that a source gives is
// its row here and a line in that source's layout; a computed one is its
// row and a case where the write step makes rows (output/write_step.cc).
#ifndef SYMLIST_MARKET_COLUMNS_H_
#define SYMLIST_MARKET_COLUMNS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
  kCik,
  kIssuer,
};

// Where a column's value comes from.
enum class ColumnOrigin : std::uint8_t {
  kSymbol,   // the symbol as written
  kSource,   // the symbols file that a file symbol came from
  kListing,  // the listing that a downloaded symbol came from: its exchange
  kType,     // the security type of a downloaded symbol's row
  kText,     // a text that a source gives with each row: kept beside the
             // downloaded symbols (market/symbol_details.h)
  kCompany,  // the company behind the symbol, as the SEC's ticker file
             // gives it (market/companies.h), joined on the symbol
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
  ColumnOrigin origin;
  ColumnValue value = ColumnValue::kText;
  std::array<CodeWord, 8> words = {};  // for kCode
  // An empty text that the source gives is written as an empty text, not
  // as none (a name).
  bool emptyIsText = false;
};

inline constexpr std::array<ColumnRow, 15> kColumns = {{
    {.id = Column::kSymbol, .name = "symbol", .origin = ColumnOrigin::kSymbol},
    {.id = Column::kName,
     .name = "name",
     .origin = ColumnOrigin::kText,
     .emptyIsText = true},
    {.id = Column::kExchange,
     .name = "exchange",
     .origin = ColumnOrigin::kListing},
    {.id = Column::kType, .name = "type", .origin = ColumnOrigin::kType},
    {.id = Column::kSource, .name = "source", .origin = ColumnOrigin::kSource},
    {.id = Column::kEtf,
     .name = "etf",
     .origin = ColumnOrigin::kText,
     .value = ColumnValue::kFlag},
    {.id = Column::kMarketCategory,
     .name = "market_category",
     .origin = ColumnOrigin::kText,
     .value = ColumnValue::kCode,
     .words = {{{"Q", "Global Select"}, {"G", "Global"}, {"S", "Capital"}}}},
    {.id = Column::kFinancialStatus,
     .name = "financial_status",
     .origin = ColumnOrigin::kText,
     .value = ColumnValue::kCode,
     .words = {{{"N", "normal"},
                {"D", "deficient"},
                {"E", "delinquent"},
                {"Q", "bankrupt"},
                {"G", "deficient+bankrupt"},
                {"H", "deficient+delinquent"},
                {"J", "delinquent+bankrupt"},
                {"K", "deficient+delinquent+bankrupt"}}}},
    {.id = Column::kRoundLot,
     .name = "round_lot",
     .origin = ColumnOrigin::kText,
     .value = ColumnValue::kNumber},
    {.id = Column::kListingSymbol,
     .name = "listing_symbol",
     .origin = ColumnOrigin::kText},
    {.id = Column::kCqsSymbol,
     .name = "cqs_symbol",
     .origin = ColumnOrigin::kText},
    {.id = Column::kNasdaqSymbol,
     .name = "nasdaq_symbol",
     .origin = ColumnOrigin::kText},
    {.id = Column::kFundFamily,
     .name = "fund_family",
     .origin = ColumnOrigin::kText},
    {.id = Column::kCik,
     .name = "cik",
     .origin = ColumnOrigin::kCompany,
     .value = ColumnValue::kNumber},
    {.id = Column::kIssuer, .name = "issuer", .origin = ColumnOrigin::kCompany},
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

// The field that column `id` writes for the text `stored` that a source
// gave, or none for an empty one (unless its row says otherwise).
std::optional<Field> fieldOf(Column id, std::string_view stored);

// The columns among `shown` whose values are kept beside each downloaded
// symbol, in the pass over its listing: the texts, the type and the
// company.
ColumnSet keptBeside(std::span<const Column> shown);

// Whether `shown` holds a column of the company behind a symbol.
bool showsCompany(std::span<const Column> shown);

#endif  // SYMLIST_MARKET_COLUMNS_H_
