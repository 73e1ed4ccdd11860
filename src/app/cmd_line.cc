#include "app/cmd_line.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <exception>
#include <iostream>

#include "sources/listing_source.h"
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

}  // namespace

CmdLine::CmdLine() : options_("Command line options") {}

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

void CmdLine::parseWords(std::vector<std::string> words,
                         const std::string& title) {
  const std::string from =
      " from " + ListingSource::fromEnvironment().shownHost();
  // clang-format off
  options_.add_options()
      ("help,?", "shows this help message")
      ("symbolsfile", po::value<std::vector<std::string>>()->multitoken(),
       "input file(s) containing symbols")
      ("output,o", po::value<std::string>(),
       "specifies the output file that will contain the resulting symbols")
      ("nyse,n", ("optional, if present will download NYSE symbols" + from).c_str())
      ("nasdaq,q", ("optional, if present will download NASDAQ symbols" + from).c_str())
      ("amex,a", ("optional, if present will download AMEX symbols" + from).c_str())
      ("allowdupes,d",
       "optional, if present duplicate symbols will be kept in the final "
       "symbols list")
      // "optionsl" is misspelt on purpose: scripts match the help text.
      ("notransform,t",
       "optionsl, if present will prevent downloaded symbols from being "
       "transformed");
  // clang-format on

  po::positional_options_description positional;
  positional.add("symbolsfile", -1);

  removeOwnName(words, title);
  for (std::string& word : words) word = escapePercent(word);

  po::variables_map vm;
  po::store(po::command_line_parser(words)
                .options(options_)
                .positional(positional)
                .run(),
            vm);

  if (vm.count("help")) {
    printHelp();
    help_ = true;
    return;
  }
  if (vm.count("symbolsfile")) {
    for (const std::string& file :
         vm["symbolsfile"].as<std::vector<std::string>>()) {
      symbolsFiles_.push_back(unescapePercent(file));
    }
  }
  if (!vm.count("output")) throw CmdLineException("No output file specified");
  outputFile_ = unescapePercent(vm["output"].as<std::string>());
  nyse_ = vm.count("nyse") > 0;
  nasdaq_ = vm.count("nasdaq") > 0;
  amex_ = vm.count("amex") > 0;
  allowDupes_ = vm.count("allowdupes") > 0;
  transform_ = vm.count("notransform") == 0;
}

void CmdLine::printHelp() const { std::cout << options_ << std::endl; }
