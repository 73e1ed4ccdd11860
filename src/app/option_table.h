// The options of the command line, one row each: the one table that the
// help text, the parse and the splitting of the words into runs read
// (word_runs.h). The rows of the exchanges, the notations and the formats
// are made from their own tables.
#ifndef SYMLIST_APP_OPTION_TABLE_H_
#define SYMLIST_APP_OPTION_TABLE_H_

#include <boost/program_options/options_description.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "market/exchanges.h"

enum class OptionKind : std::uint8_t {
  kSwitch,  // takes no value
  kValue,   // takes one value
  kFiles,   // takes one or more files, and every positional word
};

struct OptionRow {
  std::string name;       // the long name, "output"
  char shortName;         // its one-letter form, or 0 for none
  const char* valueName;  // in the help text, "FILE"; null for "arg"
  std::string help;
  OptionKind kind;
  // Its shortened names yield to an older option's: it came after an
  // option of its first letter, whose shortened names stay that option's
  // (--c is --cboe, --co --columns).
  bool late = false;
};

// The options in the order of the help text, the listings' source shown
// as `shownSource`. A new option starts with a letter that no option above
// it starts with, or is late: adding one never makes a shortened name of
// an older option ambiguous.
std::vector<OptionRow> optionRows(const std::string& shownSource);

// The names of the late options of `rows`.
std::vector<std::string> lateNames(const std::vector<OptionRow>& rows);

// The options of `rows` as Boost.Program_options describes them, under
// the caption of the help text.
void describeOptions(const std::vector<OptionRow>& rows,
                     boost::program_options::options_description& options);

#endif  // SYMLIST_APP_OPTION_TABLE_H_
