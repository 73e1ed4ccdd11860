// CmdLine learns what the user wants from the command line: which symbols
// files to read, which file to write, which exchange listings to download
// (one option for each row of kExchanges), whether ETFs are left out,
// whether duplicates may stay and whether downloaded symbols are rewritten.
// Every parse failure reaches the caller as a CmdLineException.
#ifndef SYMLIST_APP_CMD_LINE_H_
#define SYMLIST_APP_CMD_LINE_H_

#include <boost/program_options/options_description.hpp>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "sources/exchanges.h"
#include "support/error.h"

// A command-line error with the text to show the user. Not a std::exception,
// so that the guard in CmdLine::parse lets it through.
class CmdLineException : public Failure {
 public:
  using Failure::Failure;
  const std::string& message() const { return reason(); }
};

class CmdLine {
 public:
  // Prints the help text to `out`.
  explicit CmdLine(std::ostream& out = std::cout);

  CmdLine(const CmdLine&) = delete;
  CmdLine& operator=(const CmdLine&) = delete;

  // Parses the command-line `words` (the first normally being the program as
  // it was invoked), after removing the first word that contains `title`. On
  // return either help() is true (the help text has been printed and nothing
  // else was read) or outputFile() and all switches are set. Throws
  // CmdLineException on any error. Call once.
  void parse(std::vector<std::string> words, const std::string& title);

  // Writes the options description and an end of line to the output.
  void printHelp() const;
  // The options description, the help text.
  std::string helpText() const;

  std::vector<std::string> symbolsFiles() const { return symbolsFiles_; }
  const std::string& outputFile() const { return outputFile_; }
  // The exchanges whose listings are asked for.
  const ExchangeSet& exchanges() const { return exchanges_; }
  bool nyse() const { return exchanges_.contains(ExchangeId::kNyse); }
  bool nasdaq() const { return exchanges_.contains(ExchangeId::kNasdaq); }
  bool amex() const { return exchanges_.contains(ExchangeId::kAmex); }
  // True when --excludeetfs was given: ETFs are left out of the downloads.
  bool excludeEtfs() const { return excludeEtfs_; }
  bool allowDupes() const { return allowDupes_; }
  bool help() const { return help_; }
  // True unless --notransform was given: downloaded symbols are rewritten.
  bool transform() const { return transform_; }

 private:
  void parseWords(std::vector<std::string> words, const std::string& title);

  std::vector<std::string> symbolsFiles_;
  std::string outputFile_;
  ExchangeSet exchanges_;
  bool excludeEtfs_ = false;
  bool allowDupes_ = false;
  bool help_ = false;
  bool transform_ = true;
  boost::program_options::options_description options_;
  std::ostream& out_;
};

// Removes the first word that contains `title`, ignoring ASCII letter case.
// Removes nothing when no word contains it; an empty title matches any word.
void removeOwnName(std::vector<std::string>& words, const std::string& title);

// The program title of the program invoked as `argv0`: its file name without
// directory and without extension (the last '.' and what follows, unless the
// name starts with it).
std::string programTitle(const std::string& argv0);

#endif  // SYMLIST_APP_CMD_LINE_H_
