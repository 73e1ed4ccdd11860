#include "app/cmd_line.h"

#include <algorithm>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/word_runs.h"
#include "files/file_names.h"
#include "sources/source_settings.h"
#include "support/text.h"

namespace po = boost::program_options;

namespace {

// `text` unescaped.
std::string unescaped(std::string text) {
  unescapePercent(text);
  return text;
}

// The error of `value`, given to `option`, that `why` explains, in the
// words of the library's own errors.
CmdLineException invalidValue(const char* option, const std::string& value,
                              const std::string& why) {
  return CmdLineException("the argument ('" + value + "') for option '" +
                          option + "' is invalid: " + why);
}

// An option whose values name the rows of a table, and the switch that
// stands for one of them (-t for --rewrite none).
struct RowOption {
  const char* option;  // "--rewrite"
  const char* what;    // what a row is: "notation"
  const char* alias;   // "--notransform"
};

// The key of the row of `rows` that `value`, given to `option`, names. With
// the alias given too, it must name the alias's row, `aliasId`.
template <typename Rows, typename Id>
Id chosenRow(const Rows& rows, const RowOption& option,
             const std::string& value, bool aliasGiven, Id aliasId) {
  const std::optional<Id> wanted = idNamed(rows, value);
  if (!wanted) {
    throw invalidValue(option.option, value,
                       std::string("the ") + option.what + " is one of " +
                           rowNames(rows, false));
  }
  if (aliasGiven && *wanted != aliasId) {
    const std::string alias = option.alias;
    throw CmdLineException(
        "option '" + alias + "' cannot be given with '" + option.option +
        " " + value + "': " + alias + " is " + option.option + " " +
        rows[static_cast<std::size_t>(aliasId)].name);
  }
  return *wanted;
}

// The ids that a value of `option` names by `named`, separated by commas,
// in their order. The error names the word that names no `noun`, or says
// that the list holds an empty one (a blank after a comma makes the shell
// cut the list in two), with a list for `example` and the names there are.
template <typename Id, typename Named>
std::vector<Id> parseNames(const char* option, const std::string& value,
                           const std::string& noun, const char* example,
                           const std::string& names, const Named& named) {
  const std::string each = "each " + noun + " is one of " + names;
  std::vector<Id> ids;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string name = value.substr(start, comma - start);
    const std::optional<Id> id = named(name);
    if (!id && name.empty()) {
      throw invalidValue(option, value,
                         "an empty " + noun + ": a list of " + noun +
                             "s holds no blanks (" + std::string(option) + " " +
                             example + "); " + each);
    }
    if (!id) {
      throw invalidValue(option, value,
                         "'" + name + "' is no " + noun + "; " + each);
    }
    ids.push_back(*id);
    if (comma == std::string::npos) return ids;
    start = comma + 1;
  }
}

// A value of --max-time: seconds, a whole or decimal number greater than 0
// and at most a year, to the millisecond (a part of one is one).
std::chrono::milliseconds parseMaxTime(const std::string& value) {
  const auto refused = [&value] {
    return invalidValue("--max-time", value,
                        "the time is a number of seconds greater than 0, "
                        "such as 30 or 2.5");
  };
  const std::size_t dot = value.find('.');
  const std::string whole = value.substr(0, dot);
  const std::string part = dot == std::string::npos ? "" : value.substr(dot + 1);
  const auto digits = [](const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
  };
  if ((whole.empty() && part.empty()) || !digits(whole) || !digits(part) ||
      whole.size() > 8) {
    throw refused();
  }
  long long ms = whole.empty() ? 0 : std::stoll(whole) * 1000;
  long long scale = 100, rest = 0;
  for (std::size_t i = 0; i < part.size(); ++i, scale /= 10) {
    if (scale > 0) {
      ms += (part[i] - '0') * scale;
    } else if (part[i] != '0') {
      rest = 1;
    }
  }
  ms += rest;
  if (ms <= 0 || ms > 365LL * 24 * 3600 * 1000) throw refused();
  return std::chrono::milliseconds(ms);
}

// A value of --types: names of security types, a type given twice once.
TypeSet parseTypes(const std::string& value) {
  TypeSet types;
  for (SecurityType type : parseNames<SecurityType>(
           "--types", value, "type", "common,preferred", securityTypeNames(),
           [](std::string_view name) { return securityTypeNamed(name); })) {
    types.add(type);
  }
  return types;
}

// A value of --columns: names of columns, each once, symbol among them.
std::vector<Column> parseColumns(const std::string& value) {
  const std::vector<Column> columns = parseNames<Column>(
      "--columns", value, "column", "symbol,name",
      joinNames(kColumns, [](const ColumnRow& row) { return row.name; }),
      [](std::string_view name) { return columnNamed(name); });
  ColumnSet given;
  for (Column id : columns) {
    if (given.contains(id)) {
      throw invalidValue(
          "--columns", value,
          "the column '" + std::string(column(id).name) + "' is given twice");
    }
    given.add(id);
  }
  if (!given.contains(Column::kSymbol)) {
    throw invalidValue("--columns", value,
                       "the columns hold no symbol, which a reader of the "
                       "output (--diff) finds there");
  }
  return columns;
}

}  // namespace

CmdLine::CmdLine(std::ostream& out, const std::string& shownSource)
    : options_(shownSource), out_(out) {}

std::string versionLine() { return "symlist " SYMLIST_VERSION; }

void CmdLine::parse(const CommandWords& words) {
  // Every failure of the words themselves (a bad option, a repeat) becomes a
  // CmdLineException with the library's text; CmdLineException itself is no
  // std::exception and passes through unchanged. Running out of memory is no
  // fault of the words, nor is an option missing from the table: those end
  // the run as unexpected errors (status 1), without the help text.
  try {
    parseWords(words);
  } catch (const po::unknown_option& e) {
    // The option likely meant, as git and GNU tools suggest one.
    std::string message = unescaped(e.what());
    if (const OptionRow* meant =
            options_.closest(unescaped(e.get_option_name()))) {
      message += "; did you mean '--" + meant->name + "'?";
    }
    throw CmdLineException(message);
  } catch (const po::error& e) {
    throw CmdLineException(unescaped(e.what()));
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("out of memory while reading the command line");
  }
}

void CmdLine::parseWords(const CommandWords& words) {
  po::variables_map vm;
  po::store(parseInRuns(words.prepared(), options_), vm);
  // Whether the option of `row` was given.
  const auto givenRow = [&vm](const OptionRow& row) {
    return vm.count(row.name) > 0;
  };
  const auto given = [&](OptionId id) { return givenRow(options_.row(id)); };
  // The text of the option `id`, as the user gave it; none for an option
  // that was not given.
  const auto text = [&](OptionId id) -> std::optional<std::string> {
    const OptionRow& row = options_.row(id);
    if (!givenRow(row)) return std::nullopt;
    return unescaped(vm[row.name].as<std::string>());
  };

  if (given(OptionId::kHelp)) {
    printHelp();
    help_ = true;
    return;
  }
  if (given(OptionId::kSymbolsFile)) {
    symbolsFiles_ = vm[options_.row(OptionId::kSymbolsFile).name]
                        .as<std::vector<std::string>>();
    for (std::string& file : symbolsFiles_) unescapePercent(file);
  }
  const std::optional<std::string> output = text(OptionId::kOutput);
  if (!output) throw CmdLineException("No output file specified");
  outputFile_ = *output;
  const bool all = given(OptionId::kAll);
  for (const Listing& row : kListings) {
    if (givenRow(options_.row(row.id)) || (all && row.inAll)) {
      listings_.add(row.id);
    }
  }
  excludeEtfs_ = given(OptionId::kExcludeEtfs);
  allowDupes_ = given(OptionId::kAllowDupes);
  normalize_ = given(OptionId::kNormalize);
  if (const std::optional<std::string> types = text(OptionId::kTypes)) {
    types_ = parseTypes(*types);
    // A filter that no listed row can pass is a mistake, not a wish.
    if (excludeEtfs_ && *types_ == TypeSet{SecurityType::kEtf}) {
      throw CmdLineException(
          "option '--excludeetfs' cannot be given with '--types " + *types +
          "': --excludeetfs takes etf away, and no other type is left to "
          "keep");
    }
  }
  const bool noTransform = given(OptionId::kNoTransform);
  if (noTransform) notation_ = Notation::kNone;
  if (const std::optional<std::string> value = text(OptionId::kRewrite)) {
    notation_ = chosenRow(kNotations, {"--rewrite", "notation", "--notransform"},
                          *value, noTransform, Notation::kNone);
  }
  const bool lines = given(OptionId::kLines);
  if (lines) format_ = Format::kLines;
  if (const std::optional<std::string> value = text(OptionId::kFormat)) {
    format_ = chosenRow(kFormats, {"--format", "format", "--lines"}, *value,
                        lines, Format::kLines);
  }
  if (const std::optional<std::string> value = text(OptionId::kColumns)) {
    if (!::format(format_).showsDetails) {
      throw CmdLineException(
          "option '--columns' cannot be given with the format " +
          std::string(::format(format_).name) +
          ": only csv and json have columns");
    }
    columns_ = parseColumns(*value);
  }
  if (const std::optional<std::string> value = text(OptionId::kMaxTime)) {
    maxTime_ = parseMaxTime(*value);
  }
  if (const std::optional<std::string> diff = text(OptionId::kDiff)) {
    diffFile_ = *diff;
    checkDiffFile();
  }
}

void CmdLine::checkDiffFile() const {
  const auto refused = [this](const std::string& why) {
    return invalidValue("--diff", diffFile_, why);
  };
  if (diffFile_.empty()) throw refused("the name is empty");
  // Refuses a name that reaches `other`, or may: `what` says what it is.
  const auto names = [&](const std::string& other, const char* what) {
    int error = 0;
    switch (compareNames(diffFile_, other, error)) {
      case Sameness::kSame:
        throw refused(std::string("it names ") + what);
      case Sameness::kUnknown:
        throw refused(std::string("it cannot be told from ") + what + ": " +
                      std::strerror(error));
      case Sameness::kDifferent:
        return;
    }
  };
  names(outputFile_, "the output file");
  for (const std::string& file : symbolsFiles_) {
    if (!file.empty()) names(file, "an input file");
  }
}

void CmdLine::printHelp() const { out_ << helpText() << std::endl; }

std::string CmdLine::helpText() const {
  std::ostringstream text;
  text << options_.description() << "\n" << settingsHelp();
  return text.str();
}
