/*
 * Builds the rows of the command line's options, describes them to Boost.Program_options and
 * answers lookups over them. The rows of a run join fixed options with one row for each listing,
 * and the constructor then passes them on to Boost. The lookups scan those same rows in order, so
 * that they and Boost work from the same names. What they return points into the table's own rows
 * and lasts only as long as the table.
 */
#include "app/option_table.h"

#include <array>
#include <boost/program_options/value_semantic.hpp>
#include <limits>
#include <stdexcept>

#include "market/columns.h"
#include "market/security_types.h"
#include "output/formats.h"
#include "sources/notation.h"

namespace po = boost::program_options;

namespace {

// The listings that --all asks for, in the order of work.
std::vector<const Listing*> allListings() {
  std::vector<const Listing*> all;
  for (const Listing& row : kListings) {
    if (row.inAll) all.push_back(&row);
  }
  return all;
}

std::vector<OptionRow> runOptionRows(const std::string& shownSource) {
  // The order of the rows is the order of the help text, so the listings' rows are appended
  // between this first group and the later options.
  std::vector<OptionRow> rows = {
      {OptionId::kHelp, "help", '?', nullptr, "shows this help message",
       OptionKind::kSwitch, 0},
      {OptionId::kSymbolsFile, "symbolsfile", 0, nullptr,
       "input file(s) containing symbols", OptionKind::kFiles, 0},
      {OptionId::kOutput, "output", 'o', nullptr,
       "specifies the output file that will contain the resulting symbols",
       OptionKind::kValue, 0},
  };
  // Each listing at its place (listings.h checks that the places are 0, 1,
  // 2, ...).
  std::array<const Listing*, kListingCount> byHelpRank{};
  for (const Listing& row : kListings) byHelpRank[row.helpRank] = &row;
  // Each pointer is followed without a null test, which holds only while the help ranks fill every
  // place of the array.
  for (const Listing* row : byHelpRank) {
    const std::string from =
        row->from == RowsFrom::kSecTickers
            ? std::string(" symbols of the companies that file with the SEC, "
                          "from its ticker file")
            : " symbols from " + shownSource;
    // The last field ties the row to its listing. The fixed rows leave it out and so hold no
    // listing, which keeps row(ListingId) from matching them.
    rows.push_back({OptionId::kListing, row->option, row->shortOption, nullptr,
                    "optional, if present will download " +
                        std::string(row->name) + from,
                    OptionKind::kSwitch, row->optionSince, row->id});
  }
  const std::vector<OptionRow> more = {
      {OptionId::kAll, "all", 0, nullptr,
       "optional, if present will download the symbols of every exchange (" +
           joinNames(
               allListings(),
               [](const Listing* row) { return std::string(row->name); },
               "and") +
           ") from " + shownSource,
       OptionKind::kSwitch, 6},
      {OptionId::kAllowDupes, "allowdupes", 'd', nullptr,
       "optional, if present duplicate symbols will be kept in the final "
       "symbols list",
       OptionKind::kSwitch, 0},
      // "optionsl" is misspelt on purpose: scripts match the help text.
      {OptionId::kNoTransform, "notransform", 't', nullptr,
       "optionsl, if present will prevent downloaded symbols from being "
       "transformed",
       OptionKind::kSwitch, 0},
      {OptionId::kNormalize, "normalize", 0, nullptr,
       "optional, if present symbols from files are written as the listings "
       "write them: in upper case, a class in the notation of --rewrite "
       "(brk.b as BRK-B), and a '#' after a blank starts a comment",
       OptionKind::kSwitch, 6},
      {OptionId::kExcludeEtfs, "excludeetfs", 0, nullptr,
       "optional, if present will leave exchange traded funds out of the "
       "downloaded symbols",
       OptionKind::kSwitch, 1},
      {OptionId::kTypes, "types", 0, "TYPES",
       "optional, if present will keep only the downloaded symbols of these "
       "security types, separated by commas: " +
           securityTypeNames(),
       OptionKind::kValue, 2},
      {OptionId::kRewrite, "rewrite", 0, "NOTATION",
       "optional, the notation of downloaded symbols: " + notationNames(true),
       OptionKind::kValue, 2},
      {OptionId::kLines, "lines", 0, nullptr,
       "optional, if present each symbol will be followed by a line end "
       "instead of a space",
       OptionKind::kSwitch, 2},
      {OptionId::kDiff, "diff", 0, "FILE",
       "optional, if present will write the symbols added to and removed "
       "from the output file to this file",
       OptionKind::kValue, 2},
      {OptionId::kMaxTime, "max-time", 0, "SECONDS",
       "optional, the downloads end within this many seconds, or the run "
       "fails",
       OptionKind::kValue, 6},
      {OptionId::kFormat, "format", 0, "FORMAT", formatHelp(),
       OptionKind::kValue, 3},
      {OptionId::kColumns, "columns", 0, "COLUMNS",
       "optional, the columns of csv and json, separated by commas, symbol "
       "among them: " +
           joinNames(
               kColumns, [](const ColumnRow& row) { return row.name; }, "and") +
           " (the default: " +
           joinNames(
               kDefaultColumns, [](Column id) { return column(id).name; },
               "and") +
           ")",
       OptionKind::kValue, 5},
      {OptionId::kQuiet, "quiet", 0, nullptr,
       "optional, if present nothing is printed on standard output but the "
       "help text or the version when asked for; a failure still says why "
       "on standard error",
       OptionKind::kSwitch, 4},
      {OptionId::kVersion, "version", 0, nullptr,
       "shows the version of symlist", OptionKind::kSwitch, 2},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

void describe(const std::vector<OptionRow>& rows,
              po::options_description& options) {
  for (const OptionRow& row : rows) {
    std::string name = row.name;
    // Boost reads "output,o" as the long name output with the short form o; without a short name
    // there must be no comma.
    if (row.shortName != 0) name += std::string(",") + row.shortName;
    switch (row.kind) {
      case OptionKind::kSwitch:
        options.add_options()(name.c_str(), row.help.c_str());
        break;
      case OptionKind::kValue: {
        // Boost takes ownership of this object once it is passed to add_options(), so nothing
        // deletes it here.
        auto* value = po::value<std::string>();
        if (row.valueName != nullptr) value->value_name(row.valueName);
        options.add_options()(name.c_str(), value, row.help.c_str());
        break;
      }
      case OptionKind::kFiles:
        // multitoken() lets one --symbolsfile take several words, gathered in one vector.
        options.add_options()(
            name.c_str(), po::value<std::vector<std::string>>()->multitoken(),
            row.help.c_str());
        break;
    }
  }
}

}  // namespace

OptionTable::OptionTable(const std::string& shownSource)
    : OptionTable(runOptionRows(shownSource)) {}

OptionTable::OptionTable(std::vector<OptionRow> rows)
    : rows_(std::move(rows)), description_("Command line options") {
  // Reads the member rows_, since the parameter has been moved from by now.
  describe(rows_, description_);
}

const OptionRow& OptionTable::row(OptionId id) const {
  for (const OptionRow& row : rows_) {
    // The listings' rows all share kListing, so that id would pick an arbitrary one; asking for it
    // ends in the exception instead.
    if (row.id == id && id != OptionId::kListing) return row;
  }
  throw std::logic_error("no such option in the table");
}

const OptionRow& OptionTable::row(ListingId listing) const {
  for (const OptionRow& row : rows_) {
    if (row.listing == listing) return row;
  }
  throw std::logic_error("no option of the listing in the table");
}

LongLookup OptionTable::findLong(std::string_view name, bool prefix) const {
  LongLookup found;
  // A whole name returns at once, even after shorter matches were found, so "all" names its own
  // option although "allowdupes" starts with it too. Prefix matches are settled only after the
  // last row, because a whole name may still follow.
  for (const OptionRow& row : rows_) {
    // The parser takes "-x" for the short option x's whole name too.
    const bool shortName = row.shortName != 0 && name.size() == 2 &&
                           name[0] == '-' && name[1] == row.shortName;
    if (row.name == name || shortName) return {&row, false};
    if (prefix && std::string_view(row.name).starts_with(name)) {
      // Tested before the row is replaced: the first match leaves it false, and the second and
      // later ones see a row already there and set it.
      found.ambiguous = found.row != nullptr;
      found.row = &row;
    }
  }
  if (found.ambiguous) found.row = nullptr;
  return found;
}

const OptionRow* OptionTable::findShort(char letter) const {
  for (const OptionRow& row : rows_) {
    // Rows without a short form hold 0, so without the test of the letter a lookup of 0 would
    // return the first of them.
    if (row.shortName == letter && letter != 0) return &row;
  }
  return nullptr;
}

namespace {

// The edit distance of `a` and `b`: each insertion, deletion, substitution
// and swap of two neighbours counts one (the optimal string alignment).
// Time in proportion to the product of the lengths.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the distance table are enough: the one being filled, the last one, and the one
  // before it, which only a swap of neighbours needs.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1),
      row(b.size() + 1);
  // Turning an empty word into the first j letters of b takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      // The three ways to get here are dropping a letter of a, adding a letter of b, or keeping or
      // changing the letter in both.
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      // For "otuput" and "output", "tu" against "ut" counts as one swap on top of the distance two
      // letters back, so the result is 1 and not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // After both swaps, before holds the former last row and last the one just filled. row gets
    // the oldest one as scratch space, and each of its cells is written before it is read.
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

}  // namespace

const OptionRow* OptionTable::closest(std::string_view word) const {
  if (!word.starts_with("--")) return nullptr;
  // Without an '=' find() gives npos, and the count stays so large that substr() takes the rest of
  // the word. "--outptu=x" has its '=' at 8, so the count is 6 and the name "outptu".
  const std::string_view name = word.substr(2, word.find('=') - 2);
  // Words run together or apart: exclude-etfs, exclude_etfs.
  std::string joined(name);
  std::erase_if(joined, [](char c) { return c == '-' || c == '_'; });
  // The length counts dashes and underscores, as it is taken from the name as typed: "type" may be
  // off by one, "colums" by two.
  const std::size_t allowed = name.size() >= 6 ? 2 : 1;
  const OptionRow* best = nullptr;
  // Starting one above the limit lets the strict comparison below accept distances up to the
  // limit. On a tie the earlier row stays.
  std::size_t bestDistance = allowed + 1;
  for (const OptionRow& row : rows_) {
    const std::size_t distance =
        std::min(editDistance(name, row.name), editDistance(joined, row.name));
    if (distance < bestDistance) {
      best = &row;
      bestDistance = distance;
    }
  }
  return best;
}

const OptionRow* OptionTable::olderNamed(std::string_view name) const {
  if (name.empty()) return nullptr;
  // The first pass counts the names that start so and finds the earliest step among them; the
  // second looks for a single option of that step. For "al", allowdupes (0) and all (6) match, so
  // the step is 0 and the answer allowdupes.
  int first = std::numeric_limits<int>::max();  // when the first came
  int shortened = 0;
  for (const OptionRow& row : rows_) {
    // This has to be checked against every row, because a whole name keeps its own meaning however
    // many longer names it also starts.
    if (row.name == name) return nullptr;
    if (!std::string_view(row.name).starts_with(name)) continue;
    ++shortened;
    first = std::min(first, row.since);
  }
  if (shortened < 2) return nullptr;
  const OptionRow* older = nullptr;
  for (const OptionRow& row : rows_) {
    if (row.since != first || !std::string_view(row.name).starts_with(name)) {
      continue;
    }
    // For "a", allowdupes and amex both came at step 0, so the name never had one meaning and
    // stays ambiguous.
    if (older != nullptr) return nullptr;  // ambiguous from the start
    older = &row;
  }
  return older;
}
