#include "app/option_table.h"

#include <gtest/gtest.h>

#include <boost/program_options/errors.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "parse_words.h"

namespace {

// The options that each step of symlist's history added, as users learnt
// them: a new option joins as a step of its own, at the end.
const std::vector<std::vector<std::string>> kHistory = {
    {"help", "symbolsfile", "output", "nyse", "nasdaq", "amex", "allowdupes",
     "notransform"},
    {"arca", "cboe", "iex", "excludeetfs"},
    {"types", "rewrite", "lines", "diff", "version"},
    {"format"},
    {"quiet"},
    {"columns", "funds"},
    {"all", "normalize", "max-time"},
    {"otc"},
};

// Each option of the table came at the step of the history that added it,
// and the history names no option that the table does not hold.
TEST(OptionTableTest, EachOptionCameWhenTheHistorySays) {
  const OptionTable table("host");
  std::set<std::string> inHistory;
  for (std::size_t step = 0; step < kHistory.size(); ++step) {
    for (const std::string& name : kHistory[step]) {
      inHistory.insert(name);
      const LongLookup found = table.findLong(name, false);
      ASSERT_NE(found.row, nullptr) << name;
      EXPECT_EQ(found.row->since, static_cast<int>(step)) << name;
    }
  }
  for (const OptionRow& row : table.rows()) {
    EXPECT_TRUE(inHistory.contains(row.name))
        << row.name << " is missing from the history";
  }
}

// What the long option `word` names when the whole command line is parsed:
// the whole name of the option, or "" where the parser finds it ambiguous
// or finds none.
std::string namedInRun(const OptionTable& table, const std::string& word) {
  const std::vector<std::string> words = {"symlist", word};
  const std::vector<const char*> argv = argvOf(words);
  const std::string prepared =
      CommandWords(argv, "symlist", table).prepared().at(0).substr(2);
  try {
    const auto* option = table.description().find_nothrow(prepared, true);
    return option != nullptr ? option->long_name() : "";
  } catch (const boost::program_options::ambiguous_option&) {
    return "";
  }
}

// Every shortened name that named one option once still names it, over the
// real table, whatever options came after it: at each step of the history,
// each prefix of an option's name that named it alone among the options
// then. The whole name of a later option names that option.
TEST(OptionTableTest, ShortenedNamesNameWhatTheyNamedWhenTheyCame) {
  const OptionTable table("host");
  std::vector<std::string> then;
  std::set<std::string> checked;
  for (const std::vector<std::string>& step : kHistory) {
    then.insert(then.end(), step.begin(), step.end());
    for (const std::string& name : then) {
      for (std::size_t length = 1; length <= name.size(); ++length) {
        const std::string prefix = name.substr(0, length);
        std::size_t shortened = 0;
        for (const std::string& other : then) {
          shortened += other.starts_with(prefix) ? 1 : 0;
        }
        if (prefix != name && shortened != 1) continue;
        if (!checked.insert(prefix).second) continue;
        if (prefix != name && table.findLong(prefix, false).row != nullptr) {
          continue;  // a later option's whole name
        }
        EXPECT_EQ(namedInRun(table, "--" + prefix), name) << "--" << prefix;
      }
    }
  }
  // The names users type most, pinned.
  EXPECT_EQ(namedInRun(table, "--c"), "cboe");
  EXPECT_EQ(namedInRun(table, "--f"), "format");
  EXPECT_EQ(namedInRun(table, "--co"), "columns");
  EXPECT_EQ(namedInRun(table, "--fu"), "funds");
  EXPECT_EQ(namedInRun(table, "--a"), "");  // amex, arca and allowdupes
  EXPECT_EQ(namedInRun(table, "--al"), "allowdupes");
  EXPECT_EQ(namedInRun(table, "--all"), "all");
  EXPECT_EQ(namedInRun(table, "--no"), "notransform");
  EXPECT_EQ(namedInRun(table, "--m"), "max-time");
}

}  // namespace
