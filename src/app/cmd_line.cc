#include "app/cmd_line.h"

#include <algorithm>
#include <array>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <sstream>

#include "app/condensed_words.h"
#include "files/file_names.h"
#include "support/text.h"

namespace po = boost::program_options;

namespace {

// Boost.Program_options builds its error texts by replacing placeholders such
// as %option% with the user's words until none is left, so a word that holds
// a placeholder itself never ends. Words are parsed with '%' escaped, and the
// values and texts read back are unescaped. The escape byte is escaped too,
// so every word comes back exactly as given.
constexpr char kEscape = '\x01';

// Escapes `word` in place; most words hold neither byte and stay as they
// are.
void escapePercent(std::string& word) {
  if (std::none_of(word.begin(), word.end(),
                   [](char c) { return c == '%' || c == kEscape; })) {
    return;
  }
  std::string escaped;
  for (char c : word) {
    if (c == '%') {
      escaped += kEscape;
      escaped += 'p';
    } else if (c == kEscape) {
      escaped += kEscape;
      escaped += kEscape;
    } else {
      escaped += c;
    }
  }
  word = std::move(escaped);
}

// Unescapes `text` in place.
void unescapePercent(std::string& text) {
  if (text.find(kEscape) == std::string::npos) return;
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kEscape && i + 1 < text.size()) {
      plain += text[++i] == 'p' ? '%' : kEscape;
    } else {
      plain += text[i];
    }
  }
  text = std::move(plain);
}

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

// A value of --types: names of security types, separated by commas.
TypeSet parseTypes(const std::string& value) {
  TypeSet types;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string name = value.substr(start, comma - start);
    const std::optional<SecurityType> type = securityTypeNamed(name);
    if (!type) {
      throw invalidValue("--types", value,
                         "each type is one of " + securityTypeNames());
    }
    types.add(*type);
    if (comma == std::string::npos) return types;
    start = comma + 1;
  }
}

}  // namespace

CmdLine::CmdLine(std::ostream& out, std::string shownSource)
    : shownSource_(std::move(shownSource)),
      options_("Command line options"),
      out_(out) {}

std::string versionLine() { return "symlist " SYMLIST_VERSION; }

bool asksForVersion(std::vector<std::string> words, const std::string& title) {
  removeOwnName(words, title);
  static const std::string kVersion = "--version";
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word.size() >= 3 && kVersion.compare(0, word.size(), word) == 0) {
      return true;
    }
  }
  return false;
}

void removeOwnName(std::vector<std::string>& words, const std::string& title) {
  const std::string lowerTitle = toLower(title);
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (toLower(*word).find(lowerTitle) != std::string::npos) {
      words.erase(word);
      return;
    }
  }
}

std::string programTitle(const std::string& argv0) {
  std::string name = argv0.substr(argv0.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void CmdLine::parse(std::vector<std::string> words, const std::string& title) {
  // Every library failure (a bad option, a repeat, memory) becomes a
  // CmdLineException with the library's text. CmdLineException itself is no
  // std::exception and passes through unchanged.
  try {
    parseWords(std::move(words), title);
  } catch (const std::exception& e) {
    throw CmdLineException(unescaped(e.what()));
  }
}

void CmdLine::addOptions() {
  const std::string from = " symbols from " + shownSource_;
  options_.add_options()("help,?", "shows this help message")(
      "symbolsfile", po::value<std::vector<std::string>>()->multitoken(),
      "input file(s) containing symbols")(
      "output,o", po::value<std::string>(),
      "specifies the output file that will contain the resulting symbols");
  // Each exchange at its place (exchanges.h checks that the places are
  // 0, 1, 2, ...).
  std::array<const Exchange*, kExchangeCount> byHelpRank{};
  for (const Exchange& row : kExchanges) byHelpRank[row.helpRank] = &row;
  for (const Exchange* row : byHelpRank) {
    std::string name = row->option;
    if (row->shortOption != 0) name += std::string(",") + row->shortOption;
    options_.add_options()(
        name.c_str(),
        ("optional, if present will download " + std::string(row->name) + from)
            .c_str());
  }
  const std::string typesHelp =
      "optional, if present will keep only the downloaded symbols of these "
      "security types, separated by commas: " +
      securityTypeNames();
  const std::string rewriteHelp =
      "optional, the notation of downloaded symbols: " + notationNames(true);
  const std::string formatHelpText = formatHelp();
  // From --types on, each option starts with a letter that no option above
  // it starts with, so that adding one never makes a shortened name of an
  // older option ambiguous.
  // clang-format off
  options_.add_options()
      ("allowdupes,d",
       "optional, if present duplicate symbols will be kept in the final "
       "symbols list")
      // "optionsl" is misspelt on purpose: scripts match the help text.
      ("notransform,t",
       "optionsl, if present will prevent downloaded symbols from being "
       "transformed")
      ("excludeetfs",
       "optional, if present will leave exchange traded funds out of the "
       "downloaded symbols")
      ("types", po::value<std::string>()->value_name("TYPES"),
       typesHelp.c_str())
      ("rewrite", po::value<std::string>()->value_name("NOTATION"),
       rewriteHelp.c_str())
      ("lines",
       "optional, if present each symbol will be followed by a line end "
       "instead of a space")
      ("diff", po::value<std::string>()->value_name("FILE"),
       "optional, if present will write the symbols added to and removed "
       "from the output file to this file")
      ("format", po::value<std::string>()->value_name("FORMAT"),
       formatHelpText.c_str())
      ("version", "shows the version of symlist");
  // clang-format on
}

void CmdLine::parseWords(std::vector<std::string> words,
                         const std::string& title) {
  addOptions();
  po::positional_options_description positional;
  positional.add("symbolsfile", -1);

  removeOwnName(words, title);
  for (std::string& word : words) escapePercent(word);
  CondensedWords condensed(words, options_);

  po::variables_map vm;
  po::store(po::command_line_parser(words)
                .options(options_)
                .positional(positional)
                .run(),
            vm);
  // The text of the option `name`, as the user gave it; none for an option
  // that was not given.
  const auto text = [&vm](const char* name) -> std::optional<std::string> {
    if (!vm.count(name)) return std::nullopt;
    const std::string& value = vm[name].as<std::string>();
    if (CondensedWords::isStandIn(value)) {
      throw std::logic_error(std::string("a stand-in reached --") + name);
    }
    return unescaped(value);
  };

  if (vm.count("help")) {
    printHelp();
    help_ = true;
    return;
  }
  if (vm.count("symbolsfile")) {
    for (const std::string& value :
         vm["symbolsfile"].as<std::vector<std::string>>()) {
      condensed.expand(value, symbolsFiles_);
    }
    for (std::string& file : symbolsFiles_) unescapePercent(file);
  }
  const std::optional<std::string> output = text("output");
  if (!output) throw CmdLineException("No output file specified");
  outputFile_ = *output;
  for (const Exchange& row : kExchanges) {
    if (vm.count(row.option)) exchanges_.add(row.id);
  }
  excludeEtfs_ = vm.count("excludeetfs") > 0;
  allowDupes_ = vm.count("allowdupes") > 0;
  if (const std::optional<std::string> types = text("types")) {
    types_ = parseTypes(*types);
  }
  const bool noTransform = vm.count("notransform") > 0;
  if (noTransform) notation_ = Notation::kNone;
  if (const std::optional<std::string> value = text("rewrite")) {
    notation_ = chosenRow(kNotations, {"--rewrite", "notation", "--notransform"},
                          *value, noTransform, Notation::kNone);
  }
  const bool lines = vm.count("lines") > 0;
  if (lines) format_ = Format::kLines;
  if (const std::optional<std::string> value = text("format")) {
    format_ = chosenRow(kFormats, {"--format", "format", "--lines"}, *value,
                        lines, Format::kLines);
  }
  if (const std::optional<std::string> diff = text("diff")) {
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
  text << options_;
  return text.str();
}
