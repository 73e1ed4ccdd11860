// The rules that give a row of the symbol directory its security type
// (market/security_types.h), as tables in type_rules.cc.
//
// A row's type is the first rule that matches:
//  - both files: ETF = Y is an etf;
//  - otherlisted.txt, by its NASDAQ Symbol (NASDAQ's symbology suffixes):
//    a "-" is a preferred, else "+" a warrant, else "^" a right, else "=" a
//    unit, else any of "#*%$!@~" (when issued, called, convertible, when
//    distributed and the like) is other; else a Security Name holding the
//    word note, notes, debenture, debentures, ETN or ETNs is a note;
//  - nasdaqlisted.txt, by the description, the Security Name after its first
//    " - " (all of it without one): the word preferred, preference or pfd is
//    a preferred, else warrant or warrants a warrant, else right or rights a
//    right, else note, notes, debenture, debentures, ETN or ETNs a note;
//    else a symbol of exactly five characters by its fifth (NASDAQ's
//    fifth-character codes): P, O, N or M a preferred, W a warrant, R a
//    right, U a unit.
//  - Everything else is common: common and ordinary shares, share classes,
//    ADRs, closed-end fund and trust shares, partnership units.
//  - mfundslist.txt, by its Type column: MF and MS a fund, $$ and $S a
//    money market fund, US a unit investment trust, any other code other.
// Words are whole words of ASCII letters and digits, in any case: the note
// of "FiscalNote" is no word.
#ifndef SYMLIST_SOURCES_TYPE_RULES_H_
#define SYMLIST_SOURCES_TYPE_RULES_H_

#include <string_view>

#include "market/security_types.h"

// The type of a row of nasdaqlisted.txt.
SecurityType nasdaqListedType(std::string_view symbol,
                              std::string_view securityName, bool etf);

// The type of a row of otherlisted.txt.
SecurityType otherListedType(std::string_view nasdaqSymbol,
                             std::string_view securityName, bool etf);

// The type of a row of mfundslist.txt whose Type column is `code`.
SecurityType fundType(std::string_view code);

#endif  // SYMLIST_SOURCES_TYPE_RULES_H_
