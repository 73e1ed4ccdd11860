// CmdLine learns what the user wants from the command line: which symbols
// files to read, which file to write, which exchange listings to download
// (one option for each row of kListings), which security types are kept,
// whether duplicates may stay, the notation of downloaded symbols, the
// layout of the output, and whether the changes are written to a file of
// their own. Every parse failure reaches the caller as a CmdLineException.
#ifndef SYMLIST_APP_CMD_LINE_H_
#define SYMLIST_APP_CMD_LINE_H_

#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "app/option_table.h"
#include "market/columns.h"
#include "market/listings.h"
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

  // The options, for the words to be prepared by.
  const OptionTable& options() const { return options_; }

  // Parses `words`, prepared by options(). On return either help() is true
  // (the help text has been printed and nothing else was read) or
  // outputFile() and all switches are set. Throws CmdLineException on any
  // error of the words, and std::runtime_error for lack of memory ("out of
  // memory while reading the command line"). Call once.
  void parse(const CommandWords& words);

  // Writes the options description and an end of line to the output.
  void printHelp() const;
  // The options description, the help text.
  std::string helpText() const;

  std::vector<std::string> symbolsFiles() const { return symbolsFiles_; }
  const std::string& outputFile() const { return outputFile_; }
  // The listings asked for.
  const ListingSet& listings() const { return listings_; }
  bool nyse() const { return listings_.contains(ListingId::kNyse); }
  bool nasdaq() const { return listings_.contains(ListingId::kNasdaq); }
  bool amex() const { return listings_.contains(ListingId::kAmex); }
  // True when --excludeetfs was given: ETFs are left out of the downloads.
  bool excludeEtfs() const { return excludeEtfs_; }
  // The security types of --types, if it was given.
  const std::optional<TypeSet>& types() const { return types_; }
  bool allowDupes() const { return allowDupes_; }
  // True when file symbols are normalized (--normalize).
  bool normalize() const { return normalize_; }
  bool help() const { return help_; }
  // The notation of downloaded symbols: --rewrite, none with --notransform,
  // else dash.
  Notation notation() const { return notation_; }
  // True when downloaded symbols get the dash rewrite, the default.
  bool transform() const { return notation_ == Notation::kDash; }
  // The time that the downloads may take in all (--max-time), if given.
  const std::optional<std::chrono::milliseconds>& maxTime() const {
    return maxTime_;
  }
  // The file that --diff names, or empty.
  const std::string& diffFile() const { return diffFile_; }
  // The layout of the output: --format, lines with --lines, else spaces.
  Format format() const { return format_; }
  // True when each symbol ends with an LF, not a blank (--lines).
  bool lines() const { return format_ == Format::kLines; }
  // The columns of csv and json, in their order: --columns, or the
  // default ones.
  const std::vector<Column>& columns() const { return columns_; }
  // The columns that the output shows: columns(), or none for a format
  // that shows no details.
  std::span<const Column> shownColumns() const {
    if (!::format(format_).showsDetails) return {};
    return columns_;
  }

 private:
  void parseWords(const CommandWords& words);
  // Throws CmdLineException when --diff names no file of its own: none, the
  // output file, an input file, or one that cannot be told from them.
  void checkDiffFile() const;

  std::vector<std::string> symbolsFiles_;
  std::string outputFile_;
  ListingSet listings_;
  bool excludeEtfs_ = false;
  std::optional<TypeSet> types_;
  bool allowDupes_ = false;
  bool normalize_ = false;
  bool help_ = false;
  Notation notation_ = Notation::kDash;
  std::string diffFile_;
  std::optional<std::chrono::milliseconds> maxTime_;
  Format format_ = Format::kSpaces;
  std::vector<Column> columns_{kDefaultColumns.begin(), kDefaultColumns.end()};
  const OptionTable options_;
  std::ostream& out_;
};

// The line that --version prints.
std::string versionLine();

#endif  // SYMLIST_APP_CMD_LINE_H_
