#include "app/cmd_line.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <exception>
#include <iostream>

#include "support/listing_host.h"
#include "support/process.h"
#include "support/text.h"

namespace po = boost::program_options;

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

void CmdLine::parse() { parse(processCommandWords(), programTitle()); }

void CmdLine::parse(std::vector<std::string> words, const std::string& title) {
  // Every library failure (a bad option, a repeat, memory) becomes a
  // CmdLineException with the library's text. CmdLineException itself is no
  // std::exception and passes through unchanged.
  try {
    parseWords(std::move(words), title);
  } catch (const std::exception& e) {
    throw CmdLineException(e.what());
  }
}

void CmdLine::parseWords(std::vector<std::string> words,
                         const std::string& title) {
  const std::string from = " from " + listingHost();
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
      ("notransform,t",
       "optionsl, if present will prevent downloaded symbols from being "
       "transformed");

  po::positional_options_description positional;
  positional.add("symbolsfile", -1);

  removeOwnName(words, title);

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
    symbolsFiles_ = vm["symbolsfile"].as<std::vector<std::string>>();
  }
  if (!vm.count("output")) throw CmdLineException("No output file specified");
  outputFile_ = vm["output"].as<std::string>();
  nyse_ = vm.count("nyse") > 0;
  nasdaq_ = vm.count("nasdaq") > 0;
  amex_ = vm.count("amex") > 0;
  allowDupes_ = vm.count("allowdupes") > 0;
  transform_ = vm.count("notransform") == 0;
}

void CmdLine::printHelp() const { std::cout << options_ << std::endl; }
