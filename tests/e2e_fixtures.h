// What every end-to-end test compares against: the banner, the help text and
// the console lines of a normal write.
#ifndef SYMLIST_TESTS_E2E_FIXTURES_H_
#define SYMLIST_TESTS_E2E_FIXTURES_H_

#include <string>

// Supplies the console text that a run of symlist is compared with, as constants and small string
// builders. The banner takes its version from the SYMLIST_VERSION macro, which must be defined as
// a string literal wherever this header is included, because it is joined to its neighbours at
// compile time. The builders return new strings and leave their arguments as they were. Everything
// is inline or const, so several test sources can include the header without clashing definitions.
inline const std::string kBanner =
    "\n"
    "********************************************************\n"
    "** Symbols list downloading and preprocessing utility **\n"
    "**  symlist " SYMLIST_VERSION
    " - one list from files and listings  **\n"
    "********************************************************\n"
    "\n";

// The help text naming `host` as the listing source.
inline std::string helpFor(const std::string& host) {
  // Six options name the source, each through the word HOST. Blanks before a line end belong to
  // the text and have to survive any reformatting.
  std::string help =
      "Command line options:\n"
      "  -? [ --help ]         shows this help message\n"
      "  --symbolsfile arg     input file(s) containing symbols\n"
      "  -o [ --output ] arg   specifies the output file that will contain "
      "the \n"
      "                        resulting symbols\n"
      "  -n [ --nyse ]         optional, if present will download NYSE "
      "symbols from \n"
      "                        HOST\n"
      "  -q [ --nasdaq ]       optional, if present will download NASDAQ "
      "symbols from \n"
      "                        HOST\n"
      "  -a [ --amex ]         optional, if present will download AMEX "
      "symbols from \n"
      "                        HOST\n"
      "  --arca                optional, if present will download NYSE Arca "
      "symbols \n"
      "                        from HOST\n"
      "  --cboe                optional, if present will download Cboe BZX "
      "symbols \n"
      "                        from HOST\n"
      "  --iex                 optional, if present will download IEX symbols "
      "from \n"
      "                        HOST\n"
      "  -d [ --allowdupes ]   optional, if present duplicate symbols will be "
      "kept in \n"
      "                        the final symbols list\n"
      "  -t [ --notransform ]  optionsl, if present will prevent downloaded "
      "symbols \n"
      "                        from being transformed\n"
      "  --excludeetfs         optional, if present will leave exchange traded "
      "funds \n"
      "                        out of the downloaded symbols\n"
      "  --types TYPES         optional, if present will keep only the "
      "downloaded \n"
      "                        symbols of these security types, separated by "
      "commas: \n"
      "                        common, preferred, warrant, right, unit, note, "
      "etf or \n"
      "                        other\n"
      "  --rewrite NOTATION    optional, the notation of downloaded symbols: "
      "dash \n"
      "                        (BRK-B, the default), none (BRK/B, as -t), cqs "
      "(BRK.B, \n"
      "                        ABRpD) or nasdaq (BRK.B, ABR-D)\n"
      "  --lines               optional, if present each symbol will be "
      "followed by a \n"
      "                        line end instead of a space\n"
      "  --diff FILE           optional, if present will write the symbols "
      "added to \n"
      "                        and removed from the output file to this file\n"
      "  --version             shows the version of symlist\n"
      "\n";
  // Each search starts again at the beginning, so `host` must not itself contain HOST in capitals:
  // the loop would then find its own insertion and not end.
  for (std::size_t at; (at = help.find("HOST")) != std::string::npos;) {
    help.replace(at, 4, host);
  }
  return help;
}

// Replaces every `from` in `text` by `to`.
inline std::string replaceAll(std::string text, const std::string& from,
                              const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not expanded
  // again: replacing "a" by "aa" in "aba" gives "aabaa". `from` must not be empty, as an empty
  // string is found at every position.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The file name is fixed, so this fits only runs that write to out.txt.
inline const char kCreated[] =
    "Creating output symbols file: out.txt\nSymbols file generation complete\n";

// The order is NASDAQ, AMEX, NYSE, although the help text lists --nyse first. The spelling of the
// first line is part of the expected text.
inline const char kProgressAll[] =
    "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
    "Downloading NYSE symbols...\n";

#endif  // SYMLIST_TESTS_E2E_FIXTURES_H_
