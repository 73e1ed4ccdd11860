// The options of the command line, one row each: the one table that the
// help text, the parse, the look at the words before it (command_words.h)
// and the splitting of the words into runs (word_runs.h) read. The rows of
// the listings, the notations and the formats are made from their own
// tables. The parse reads an option by its id, so that a name the table
// does not hold cannot be asked for.
//
// Shortened names stay what they were as options come: each row says when
// its option came (since), and a shortened name names the option it named
// among the options that were there when the first option it shortens
// came. --f named --format before --funds came, and still does; --fu names
// --funds.
#ifndef SYMLIST_APP_OPTION_TABLE_H_
#define SYMLIST_APP_OPTION_TABLE_H_

#include <boost/program_options/options_description.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/listings.h"

enum class OptionId : std::uint8_t {
  kHelp,
  kSymbolsFile,
  kOutput,
  kListing,  // one a listing: its row says which
  kAll,      // every listing that kListings marks inAll
  kAllowDupes,
  kNoTransform,
  kNormalize,
  kExcludeEtfs,
  kTypes,
  kRewrite,
  kLines,
  kDiff,
  kMaxTime,
  kFormat,
  kColumns,
  kQuiet,
  kVersion,
};

enum class OptionKind : std::uint8_t {
  kSwitch,  // takes no value
  kValue,   // takes one value
  kFiles,   // takes one or more files, and every positional word
};

struct OptionRow {
  OptionId id;
  std::string name;       // the long name, "output"
  char shortName;         // its one-letter form, or 0 for none
  const char* valueName;  // in the help text, "FILE"; null for "arg"
  std::string help;
  OptionKind kind;
  // When the option came: 0 for the first options, and one more for each
  // later step of symlist's history that added options.
  int since;
  // For kListing: which listing.
  std::optional<ListingId> listing = std::nullopt;
};

// What a long option's name (a word without its "--" and its value) names
// as the parser looks it up: one row, none, or several (ambiguous).
struct LongLookup {
  const OptionRow* row = nullptr;  // the one row, if one
  bool ambiguous = false;
};

class OptionTable {
 public:
  // The options of a run, in the order of the help text, the listings'
  // source shown as `shownSource`.
  explicit OptionTable(const std::string& shownSource);
  // A table of `rows`, in the order of the help text.
  explicit OptionTable(std::vector<OptionRow> rows);

  OptionTable(const OptionTable&) = delete;
  OptionTable& operator=(const OptionTable&) = delete;

  const std::vector<OptionRow>& rows() const { return rows_; }
  // The rows as Boost.Program_options describes them, under the caption of
  // the help text.
  const boost::program_options::options_description& description() const {
    return description_;
  }

  // The row of `id`. REQUIRES: id is not kListing, and the table holds it.
  const OptionRow& row(OptionId id) const;
  // The row of the option of `listing`. REQUIRES: the table holds it.
  const OptionRow& row(ListingId listing) const;

  // The row that the long option `name` names as the parser looks it up:
  // its whole name (or "-x" for the short option x), else the one option
  // whose name it starts; several such names are ambiguous. With `prefix`
  // false, only a whole name. Allocates nothing.
  LongLookup findLong(std::string_view name, bool prefix = true) const;
  // The row of the short option `letter`, or null.
  const OptionRow* findShort(char letter) const;

  // The option that the shortened name `name` names by age, where the
  // parser would find it ambiguous because a later option starts so too:
  // the one option it names among those that came with the first option
  // that it shortens; null where the parser finds what it would have found
  // then (a whole name, one option, none), or where it was ambiguous
  // already.
  const OptionRow* olderNamed(std::string_view name) const;

  // The option that the unknown long option `word` (--name or
  // --name=value) likely meant: the one whose name is within a small edit
  // distance (one for a short name, two from six letters on), with dashes
  // and underscores left out or not; null for none.
  const OptionRow* closest(std::string_view word) const;

 private:
  std::vector<OptionRow> rows_;
  boost::program_options::options_description description_;
};

#endif  // SYMLIST_APP_OPTION_TABLE_H_
