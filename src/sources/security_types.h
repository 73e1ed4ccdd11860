// The security types of the symbol directory's rows, for --types: one row
// each in kSecurityTypes, and the rules that give a row its type, as tables
// in security_types.cc.
//
// A row's type is the first rule that matches:
//  - both files: ETF = Y is an etf;
//  - otherlisted.txt, by its NASDAQ Symbol (NASDAQ's symbology suffixes):
//    a "-" is a preferred, else "+" a warrant, else "^" a right, else "=" a
//    unit, else any of "#*%$!@~" (when issued, called, convertible, when
//    distributed and the like) is other; else a Security Name holding the
//    word note, notes, debenture or debentures is a note;
//  - nasdaqlisted.txt, by the description, the Security Name after its first
//    " - " (all of it without one): the word preferred, preference or pfd is
//    a preferred, else warrant or warrants a warrant, else right or rights a
//    right, else note, notes, debenture or debentures a note; else a symbol
//    of exactly five characters by its fifth (NASDAQ's fifth-character
//    codes): P, O, N or M a preferred, W a warrant, R a right, U a unit.
//  - Everything else is common: common and ordinary shares, share classes,
//    ADRs, closed-end fund and trust shares, partnership units.
// Words are whole words of ASCII letters and digits, in any case: the note
// of "FiscalNote" is no word.
#ifndef SYMLIST_SOURCES_SECURITY_TYPES_H_
#define SYMLIST_SOURCES_SECURITY_TYPES_H_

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
  kOther,
};

struct SecurityTypeRow {
  SecurityType id;
  const char* name;  // as --types takes it
};

inline constexpr std::array<SecurityTypeRow, 8> kSecurityTypes = {{
    {SecurityType::kCommon, "common"},
    {SecurityType::kPreferred, "preferred"},
    {SecurityType::kWarrant, "warrant"},
    {SecurityType::kRight, "right"},
    {SecurityType::kUnit, "unit"},
    {SecurityType::kNote, "note"},
    {SecurityType::kEtf, "etf"},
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

// The type of a row of nasdaqlisted.txt.
SecurityType nasdaqListedType(std::string_view symbol,
                              std::string_view securityName, bool etf);

// The type of a row of otherlisted.txt.
SecurityType otherListedType(std::string_view nasdaqSymbol,
                             std::string_view securityName, bool etf);

#endif  // SYMLIST_SOURCES_SECURITY_TYPES_H_
