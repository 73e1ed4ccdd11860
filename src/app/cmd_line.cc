#include "app/cmd_line.h"

#include <array>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <sstream>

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

std::string escapePercent(const std::string& word) {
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
  return escaped;
}

std::string unescapePercent(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kEscape && i + 1 < text.size()) {
      plain += text[++i] == 'p' ? '%' : kEscape;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Boost's parser takes the words off the front of a vector one at a time,
// moving all the words left each time: time quadratic in the words. So the
// words are condensed before it sees them:
//  - A run of words that name symbols files goes to it as its first word
//    and one stand-in for the rest. Such a word is a plain word (not
//    starting with '-'), --symbolsfile=FILE (or a prefix of the name), the
//    pair --symbolsfile FILE, or any word after a "--" that ends the
//    options. The parser takes a stand-in as it would have taken those
//    words: each gives its file to --symbolsfile, in order, whether as a
//    value or as a positional word. The first word of a run stays as it
//    is, since it may be the value of the option before it; a stand-in
//    follows a file word, which takes no value, so no other option can take
//    it. The values read back are expanded.
//  - Three or more equal words in a row that name no file (-q -q -q) are two:
//    the second is an error, whatever follows, and the first error is the
//    same. Never after a "--", where a word may be a file.
class CondensedWords {
 public:
  // Replaces the runs in `words`, which escapePercent has escaped; `options`
  // tells which long options name --symbolsfile.
  CondensedWords(std::vector<std::string>& words,
                 const po::options_description& options) {
    std::vector<std::string> condensed;
    condensed.reserve(words.size());
    // The last word given: a file word (it takes no value), or not.
    bool afterFile = false;
    bool terminated = false;  // a "--" ended the options
    bool seenDashes = false;  // a "--" came, which may be a file
    for (std::size_t i = 0; i < words.size(); ++i) {
      std::string& word = words[i];
      // The file that the word names, and the words it takes.
      std::string_view file;
      std::size_t taken = 1;
      const bool plain = word.empty() || word[0] != '-';
      // After a "--" that may have ended the options, only plain words are
      // sure to be files.
      const bool longOption =
          !seenDashes && word.size() > 2 && word.compare(0, 2, "--") == 0;
      const std::size_t equal = word.find('=');
      if (plain || terminated) {
        file = word;
      } else if (longOption && equal != std::string::npos &&
                 equal + 1 < word.size() &&
                 namesFiles(options, word.substr(2, equal - 2))) {
        file = std::string_view(word).substr(equal + 1);
      } else if (longOption && equal == std::string::npos &&
                 i + 1 < words.size() && !words[i + 1].empty() &&
                 words[i + 1][0] != '-' && namesFiles(options, word.substr(2))) {
        file = words[i + 1];
        taken = 2;
      }
      const bool fileWord = !file.empty() || plain || terminated;
      if (fileWord && afterFile) {
        if (!filling_) {
          condensed.push_back(kStandIn + std::to_string(runs_.size()));
          runs_.emplace_back();
          filling_ = true;
        }
        runs_.back().emplace_back(file);
        i += taken - 1;
        continue;
      }
      filling_ = false;
      if (!fileWord && !seenDashes && condensed.size() >= 2 &&
          condensed.back() == word && condensed[condensed.size() - 2] == word) {
        continue;
      }
      if (word == "--") {
        seenDashes = true;
        // Only where no option waits for a value is it sure to end them.
        terminated = terminated || afterFile || condensed.empty();
      }
      afterFile = fileWord;
      for (std::size_t k = 0; k < taken; ++k) {
        condensed.push_back(std::move(words[i + k]));
      }
      i += taken - 1;
    }
    words = std::move(condensed);
  }

  // True iff `value` is a stand-in.
  static bool isStandIn(const std::string& value) {
    return value.compare(0, sizeof kStandIn - 1, kStandIn) == 0;
  }

  // Appends `value`, or the words that it stands for, to `out`.
  void expand(const std::string& value, std::vector<std::string>& out) const {
    if (!isStandIn(value)) {
      out.push_back(value);
      return;
    }
    const auto& run = runs_[std::stoul(value.substr(sizeof kStandIn - 1))];
    out.insert(out.end(), run.begin(), run.end());
  }

 private:
  // True iff the long option `name` (a word without its "--") is
  // --symbolsfile, or a prefix of it that names no other option.
  static bool namesFiles(const po::options_description& options,
                         const std::string& name) {
    if (name.empty()) return false;
    try {
      const po::option_description* found =
          options.find_nothrow(name, /*approx=*/true);
      return found != nullptr && found->long_name() == "symbolsfile";
    } catch (const std::exception&) {
      return false;  // ambiguous: the parser says so
    }
  }

  // Never a word that escapePercent made: it doubles every escape byte.
  static constexpr char kStandIn[] = "\x01w";
  bool filling_ = false;  // the last word went into the last run
  // The words of each stand-in.
  std::vector<std::vector<std::string>> runs_;
};

// The error of `value`, given to `option`, that `why` explains, in the
// words of the library's own errors.
CmdLineException invalidValue(const char* option, const std::string& value,
                              const std::string& why) {
  return CmdLineException("the argument ('" + value + "') for option '" +
                          option + "' is invalid: " + why);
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
    throw CmdLineException(unescapePercent(e.what()));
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
      ("version", "shows the version of symlist");
  // clang-format on
}

void CmdLine::parseWords(std::vector<std::string> words,
                         const std::string& title) {
  addOptions();
  po::positional_options_description positional;
  positional.add("symbolsfile", -1);

  removeOwnName(words, title);
  for (std::string& word : words) word = escapePercent(word);
  const CondensedWords condensed(words, options_);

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
    return unescapePercent(value);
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
    for (std::string& file : symbolsFiles_) file = unescapePercent(file);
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
    const std::optional<Notation> wanted = notationNamed(*value);
    if (!wanted) {
      throw invalidValue("--rewrite", *value,
                         "the notation is one of " + notationNames());
    }
    if (noTransform && *wanted != Notation::kNone) {
      throw CmdLineException(
          "option '--notransform' cannot be given with '--rewrite " + *value +
          "': --notransform is --rewrite none");
    }
    notation_ = *wanted;
  }
  lines_ = vm.count("lines") > 0;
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
