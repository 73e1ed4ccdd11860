// The words of the command line, prepared once for all that reads them.
//
// The program's own name goes: the first word that holds the program's
// title, ignoring ASCII letter case. A shortened long option that the
// parser would find ambiguous only because a later option starts so too
// is written with the whole name of the option it named before
// (OptionTable::olderNamed). A '%' is escaped for Boost's error texts.
//
// What the words ask for before they are parsed, --version and --quiet, is
// read in one walk where the words stand, copying nothing, so that it is
// known before anything can run out of memory; the copy for the parse is
// made afterwards (prepared()).
#ifndef SYMLIST_APP_COMMAND_WORDS_H_
#define SYMLIST_APP_COMMAND_WORDS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"

class CommandWords {
 public:
  // The words `words` (argv: the first normally the program as invoked) of
  // a program whose title is `title`, for the options of `options`, which
  // must outlive this. Allocates nothing.
  CommandWords(std::span<const char* const> words, std::string_view title,
               const OptionTable& options);

  // True iff a word --version, or a prefix of it (--v), stands before any
  // "--": the version wins over everything else on the command line.
  bool asksForVersion() const { return version_; }
  // True iff a word that the parser meets afresh before a "--" that ends
  // the options names --quiet (in full or shortened, without a value): the
  // console lines are to be left out from the start, the banner too,
  // whatever else the words hold.
  bool asksForQuiet() const { return quiet_; }

  // The words for the parser: without the own name, shortened names that
  // yield written whole, '%' escaped (unescapePercent() undoes it).
  std::vector<std::string> prepared() const;

 private:
  // Calls visit(word, place, older) for each word but the own name, in
  // order, with where it stands for the parser and, for a long option met
  // afresh, the option that its shortened name names by age (or null).
  template <typename Visit>
  void walk(Visit visit) const;

  std::span<const char* const> words_;
  const OptionTable& options_;
  std::size_t ownName_;  // the index of the own name, or words_.size()
  bool version_ = false;
  bool quiet_ = false;
};

// Undoes the escape of '%' in a word or a text of the parser, in place.
void unescapePercent(std::string& text);

// The program title of the program invoked as `argv0`: its file name without
// directory and without extension (the last '.' and what follows, unless the
// name starts with it).
std::string programTitle(std::string_view argv0);

#endif  // SYMLIST_APP_COMMAND_WORDS_H_
