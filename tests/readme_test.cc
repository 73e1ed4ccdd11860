// The README names exactly what the code's tables hold: the security
// types, the notations, the formats, the columns and the listings' options,
// in the options table of its usage and in the sections that explain
// them, so that a new row cannot leave the user's lists behind.
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "market/columns.h"
#include "market/listings.h"
#include "market/security_types.h"
#include "output/formats.h"
#include "sources/notation.h"

namespace {

std::string readme() {
  std::ifstream in(SYMLIST_SOURCE_DIR "/README.md");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The part of `text` from the line `heading` to the next heading of its
// level or above.
std::string section(const std::string& text, const std::string& heading) {
  const std::size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  const std::string level = heading.substr(0, heading.find(' ') + 1);
  std::size_t end = start + heading.size() + 2;
  for (;;) {
    end = text.find("\n#", end);
    if (end == std::string::npos) break;
    const std::size_t space = text.find(' ', end + 1);
    if (space - end - 1 <= level.size() - 1) break;
    ++end;
  }
  return text.substr(start, end - start);
}

// The line of the options table that starts "| `OPTION".
std::string optionRow(const std::string& text, const std::string& option) {
  const std::size_t at = text.find("\n| `" + option);
  if (at == std::string::npos) return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// Every `name` in `text` that `pattern` (a regex whose group 1 is the
// name) finds, in order.
std::vector<std::string> found(const std::string& text,
                               const std::string& pattern) {
  std::vector<std::string> names;
  const boost::regex re(pattern);
  for (boost::sregex_iterator it(text.begin(), text.end(), re), end;
       it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

template <typename Rows>
std::vector<std::string> namesOf(const Rows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  return names;
}

TEST(ReadmeTest, NamesWhatTheTablesHold) {
  const std::string text = readme();
  ASSERT_FALSE(text.empty());
  // The values in the options table: each in backquotes, from the colon
  // to the end of the sentence.
  const auto values = [&](const std::string& option) {
    std::string row = optionRow(text, option);
    row = row.substr(row.find(": "));
    return found(row.substr(0, row.find_first_of(".;")), "`([a-z_-]+)`");
  };
  EXPECT_EQ(values("--types"), namesOf(kSecurityTypes));
  EXPECT_EQ(values("--rewrite"), namesOf(kNotations));
  EXPECT_EQ(values("--format"), namesOf(kFormats));
  // The sections: the first column of the columns' and notations' tables,
  // the formats' list, and the types that the rules give.
  EXPECT_EQ(found(section(text, "### Columns"), "\n\\| `([a-z_]+)` \\|"),
            namesOf(kColumns));
  EXPECT_EQ(found(section(text, "## Notations"), "\n\\| `([a-z]+)`[^|]*\\|"),
            namesOf(kNotations));
  EXPECT_EQ(found(section(text, "## Formats"), "\n- `([a-z]+)`"),
            namesOf(kFormats));
  const std::vector<std::string> ruleTypes =
      found(section(text, "## Security types"), "\\| `([a-z-]+)`[ /`a-z-]*\\|\n");
  const std::set<std::string> types(ruleTypes.begin(), ruleTypes.end());
  const std::vector<std::string> all = namesOf(kSecurityTypes);
  EXPECT_EQ(types, std::set<std::string>(all.begin(), all.end()));
  // Every listing's option in the options table.
  for (const Listing& row : kListings) {
    EXPECT_NE(text.find("`--" + std::string(row.option) + "`"),
              std::string::npos)
        << row.option;
  }
}

}  // namespace
