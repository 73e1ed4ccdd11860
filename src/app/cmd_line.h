// CmdLine learns what the user wants from the command line: which symbols
// files to read, which file to write, which exchange listings to download
// (one option for each row of kExchanges), which security types are kept,
// whether duplicates may stay, the notation of downloaded symbols, the
// layout of the output, and whether the changes are written to a file of
// their own. Every parse failure reaches the caller as a CmdLineException.
#ifndef SYMLIST_APP_CMD_LINE_H_
#define SYMLIST_APP_CMD_LINE_H_

#include <boost/program_options/options_description.hpp>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "market/columns.h"
#include "market/exchanges.h"
#include "market/security_types.h"
#include "output/formats.h"
#include "sources/notation.h"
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
  // Prints the help text to `out`, naming `shownSource` as the source of
  // the listings.
  explicit CmdLine(std::ostream& out = std::cout,
                   const std::string& shownSource = "");

  CmdLine(const CmdLine&) = delete;
  CmdLine& operator=(const CmdLine&) = delete;

  // Parses the command-line `words` (the first normally being the program as
  // it was invoked), after removing the first word that contains `title`. On
  // return either help() is true (the help text has been printed and nothing
  // else was read) or outputFile() and all switches are set. Throws
  // CmdLineException on any error. Call once.
  void parse(std::vector<std::string> words, const std::string& title);

  // True iff `words`, the command line as parse() takes it, give --quiet
  // (the parse may still fail): the console lines are to be left out from
  // the start, the banner too.
  bool asksForQuiet(std::vector<std::string> words,
                    const std::string& title) const;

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
  // The security types of --types, if it was given.
  const std::optional<TypeSet>& types() const { return types_; }
  bool allowDupes() const { return allowDupes_; }
  bool help() const { return help_; }
  // The notation of downloaded symbols: --rewrite, none with --notransform,
  // else dash.
  Notation notation() const { return notation_; }
  // True when downloaded symbols get the dash rewrite, the default.
  bool transform() const { return notation_ == Notation::kDash; }
  // The file that --diff names, or empty.
  const std::string& diffFile() const { return diffFile_; }
  // The layout of the output: --format, lines with --lines, else spaces.
  Format format() const { return format_; }
  // True when each symbol ends with an LF, not a blank (--lines).
  bool lines() const { return format_ == Format::kLines; }
  // The columns of csv and json, in their order: --columns, or the
  // default ones.
  const std::vector<Column>& columns() const { return columns_; }

 private:
  void parseWords(std::vector<std::string> words, const std::string& title);
  // Throws CmdLineException when --diff names no file of its own: none, the
  // output file, an input file, or one that cannot be told from them.
  void checkDiffFile() const;

  std::vector<std::string> symbolsFiles_;
  std::string outputFile_;
  ExchangeSet exchanges_;
  bool excludeEtfs_ = false;
  std::optional<TypeSet> types_;
  bool allowDupes_ = false;
  bool help_ = false;
  Notation notation_ = Notation::kDash;
  std::string diffFile_;
  Format format_ = Format::kSpaces;
  std::vector<Column> columns_{kDefaultColumns.begin(), kDefaultColumns.end()};
  boost::program_options::options_description options_;
  std::vector<std::string> late_;  // the late options' names
  std::ostream& out_;
};

// True iff `words`, the command line as parse() takes it, ask for the
// version: a word --version, or a prefix of it (--v), before any "--". The
// version wins over everything else on the command line.
bool asksForVersion(std::vector<std::string> words, const std::string& title);

// The line that --version prints.
std::string versionLine();

// Removes the first word that contains `title`, ignoring ASCII letter case.
// Removes nothing when no word contains it; an empty title matches any word.
void removeOwnName(std::vector<std::string>& words, const std::string& title);

// The program title of the program invoked as `argv0`: its file name without
// directory and without extension (the last '.' and what follows, unless the
// name starts with it).
std::string programTitle(const std::string& argv0);

#endif  // SYMLIST_APP_CMD_LINE_H_
