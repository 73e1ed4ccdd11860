#include "app/gathering.h"

#include <sys/stat.h>

Gathering::Gathering(std::vector<std::string> files,
                     const ListingSet& listings, const ListingRules& rules,
                     bool allowDupes, bool normalize)
    : files_(std::move(files)),
      allowDupes_(allowDupes),
      downloaded_(listings, rules.details),
      rule_(downloaded_.lists.span()),
      parser_(!allowDupes, nullptr) {
  if (normalize) parser_.normalize(rules.notation);
  if (!listings.empty()) reading_.emplace([this] { return readAhead(); });
}

Gathering::~Gathering() {
  rule_.close();
  // Waits for the thread; what it threw goes with it, since the run is
  // leaving for a failure of its own.
  reading_.reset();
}

std::size_t Gathering::readAhead() {
  std::size_t read = 0;
  for (; read < files_.size(); ++read) {
    // Standard input ("-"), like a FIFO, is read at its turn.
    if (files_[read] == "-") break;
    struct stat info;
    const bool exists = stat(files_[read].c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) break;
    parser_.parseFile(files_[read]);
  }
  // The seen set goes before the rule's tables come.
  if (read == files_.size()) parser_.noMoreFiles();
  if (!allowDupes_) rule_.fileWhileDownloading();
  return read;
}

FileSymbols Gathering::readFiles() {
  // What is left to file is filed on both cores by the write step.
  rule_.close();
  std::size_t read = 0;
  if (reading_) {
    read = reading_->wait();
    reading_.reset();
  }
  for (; read < files_.size(); ++read) parser_.parseFile(files_[read]);
  // Distinct exactly when the duplicate rule applies: the write step takes
  // its rule from them.
  return parser_.takeFileSymbols();
}
