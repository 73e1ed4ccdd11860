// The security types of downloaded listings, for --types and the type
// column: one row each in kSecurityTypes. Which rows of the symbol
// directory have which type is sources/type_rules.h.
#ifndef SYMLIST_MARKET_SECURITY_TYPES_H_
#define SYMLIST_MARKET_SECURITY_TYPES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/tables.h"

enum class SecurityType : std::uint8_t {
  kCommon,
  kPreferred,
  kWarrant,
  kRight,
  kUnit,
  kNote,
  kEtf,
  kFund,         // a mutual fund
  kMoneyMarket,  // a money market fund
  kUit,          // a unit investment trust
  kOther,
};

struct SecurityTypeRow {
  SecurityType id;
  const char* name;  // as --types takes it
};

inline constexpr std::array<SecurityTypeRow, 11> kSecurityTypes = {{
    {SecurityType::kCommon, "common"},
    {SecurityType::kPreferred, "preferred"},
    {SecurityType::kWarrant, "warrant"},
    {SecurityType::kRight, "right"},
    {SecurityType::kUnit, "unit"},
    {SecurityType::kNote, "note"},
    {SecurityType::kEtf, "etf"},
    {SecurityType::kFund, "fund"},
    {SecurityType::kMoneyMarket, "money-market"},
    {SecurityType::kUit, "uit"},
    {SecurityType::kOther, "other"},
}};

static_assert(rowsInIdOrder(kSecurityTypes),
              "kSecurityTypes stands in the order of SecurityType");

// The row of `id`.
constexpr const SecurityTypeRow& securityType(SecurityType id) {
  return kSecurityTypes[static_cast<std::size_t>(id)];
}

// A set of security types.
using TypeSet = EnumSet<SecurityType>;

// The type that --types calls `name`, if any.
inline std::optional<SecurityType> securityTypeNamed(std::string_view name) {
  return idNamed(kSecurityTypes, name);
}

// The names of all types, "common, preferred, ... etf or other".
inline std::string securityTypeNames() {
  return rowNames(kSecurityTypes, false);
}

#endif  // SYMLIST_MARKET_SECURITY_TYPES_H_
