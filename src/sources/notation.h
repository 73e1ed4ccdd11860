// The notations in which symlist writes downloaded symbols: one row each,
// read by the command line (--rewrite and its help), the listing sources
// (which notations they can give) and the two scanners.
//
// A class, warrant or preferred share has a suffix that each market-data
// service writes its own way. The listing format writes Berkshire's class B
// as BRK/B and Arbor's series D preferred as ABR^D; the symbol directory
// writes them BRK.B and ABR$D in its main column, and also carries their
// CQS notation (BRK.B, ABRpD, ACHR.WS) and their NASDAQ notation (BRK.B,
// ABR-D, ACHR+) in columns of their own. The quote service's notation
// (BRK-B, ABR-PD, ACHR-WT) is the NASDAQ column with its suffix mark
// rewritten by kYahooSuffixes.
#ifndef SYMLIST_SOURCES_NOTATION_H_
#define SYMLIST_SOURCES_NOTATION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/tables.h"

enum class Notation : std::uint8_t {
  kDash,    // the rewrite of the listing notation: BRK-B, ABR-PD
  kNone,    // the listing notation as it stands: BRK/B, ABR^D
  kCqs,     // the directory's CQS Symbol column: BRK.B, ABRpD, ACHR.WS
  kNasdaq,  // the directory's NASDAQ Symbol column: BRK.B, ABR-D, ACHR+
  kYahoo,   // the quote service's: BRK-B, ABR-PD, ACHR-WT, AACT-UN
};

struct NotationRow {
  Notation id;
  const char* name;  // as --rewrite takes it
  const char* help;  // as the help text shows it
  // Whether the listing format can give it: the format carries one symbol
  // a row, in the listing notation.
  bool inListingFormat;
  // How it writes a class share: BRK-B, BRK/B, BRK.B.
  char classSeparator;
};

inline constexpr std::array<NotationRow, 5> kNotations = {{
    {Notation::kDash, "dash", "dash (BRK-B, the default)", true, '-'},
    {Notation::kNone, "none", "none (BRK/B, as -t)", true, '/'},
    {Notation::kCqs, "cqs", "cqs (BRK.B, ABRpD)", false, '.'},
    {Notation::kNasdaq, "nasdaq", "nasdaq (BRK.B, ABR-D)", false, '.'},
    {Notation::kYahoo, "yahoo", "yahoo (BRK-B, ACHR-WT)", false, '-'},
}};

static_assert(rowsInIdOrder(kNotations),
              "kNotations stands in the order of Notation");

constexpr const NotationRow& notation(Notation id) {
  return kNotations[static_cast<std::size_t>(id)];
}

// The notation that --rewrite calls `name`, if any.
inline std::optional<Notation> notationNamed(std::string_view name) {
  return idNamed(kNotations, name);
}

// The names of all notations, "dash, none, cqs, nasdaq or yahoo", or with
// `forHelp` their help texts.
inline std::string notationNames(bool forHelp = false) {
  return rowNames(kNotations, forHelp);
}

// The dash rewrite of a symbol in the listing notation, in place: its first
// "/" becomes "-", then its first "^" becomes "-P", then its first ":"
// becomes "-P". BRK/B gives BRK-B, ABR^D gives ABR-PD, ABC:W gives ABC-PW.
void transformSymbol(std::string& symbol);

// True iff transformSymbol would change `symbol`.
bool needsRewrite(std::string_view symbol);

// Rewrites a symbol of the directory's main column into the listing
// notation: every "." becomes "/" and every "$" becomes "^".
void directoryToListingNotation(std::string& symbol);

// The columns of a symbol directory row that the notations read. In
// nasdaqlisted.txt the one Symbol column stands for all three.
struct DirectoryRowSymbols {
  std::string_view main;    // ACT Symbol or Symbol: BRK.B, ABR$D
  std::string_view cqs;     // CQS Symbol: BRK.B, ABRpD
  std::string_view nasdaq;  // NASDAQ Symbol: BRK.B, ABR-D
};

// The quote service's forms of NASDAQ's suffix marks: a symbol of the
// NASDAQ column that is a root of letters and digits and then `mark`,
// followed by one letter A-Z when `series`, is written as the root, then
// `yahoo`, then that letter. The first row is the root alone.
struct YahooSuffix {
  std::string_view mark;
  bool series;
  std::string_view yahoo;
};

inline constexpr YahooSuffix kYahooSuffixes[] = {
    {"", false, ""},        // AAPL
    {".", true, "-"},       // class: BRK.B -> BRK-B
    {"-", false, "-P"},     // preferred: AA- -> AA-P
    {"-", true, "-P"},      // preferred series: BAC-L -> BAC-PL
    {"+", false, "-WT"},    // warrant: ACHR+ -> ACHR-WT
    {"+", true, "-WT"},     // warrant of a class: NE+A -> NE-WTA
    {"=", false, "-UN"},    // unit: AACT= -> AACT-UN
    {"^", false, "-RI"},    // right: CELG^ -> CELG-RI
    {"#", false, "-WI"},    // when issued: POST# -> POST-WI
    {"^#", false, "-RIWI"}, // right when issued
};

// Sets `out` to the quote service's form of `nasdaqSymbol`, a symbol of the
// NASDAQ column, and returns true; returns false, leaving `out` alone, for
// a symbol that kYahooSuffixes has no row for (an empty one, called "*",
// when distributed "$", two marks that no row names).
bool yahooSymbol(std::string_view nasdaqSymbol, std::string& out);

// Sets `out` to the file symbol `symbol` as --normalize writes it in
// `notation`, by the rules of a listing's symbol: ASCII letters in upper
// case; each class or series separator ('.', '/' or '-') as the notation
// writes a class, so that brk.b, BRK/B and BRK-B are one symbol; and in
// dash, the listing notation's dash rewrite (transformSymbol): brk.b is
// BRK-B, abr^d ABR-PD.
void normalizeSymbol(std::string_view symbol, Notation notation,
                     std::string& out);

// Sets `out` to the symbol of a directory row written in `notation`: the
// main column in the listing notation, rewritten for kDash, or the CQS or
// NASDAQ column as it stands; for kYahoo, the quote service's form of the
// NASDAQ column, or the kDash symbol where it has none.
void directorySymbol(Notation notation, const DirectoryRowSymbols& row,
                     std::string& out);

#endif  // SYMLIST_SOURCES_NOTATION_H_
