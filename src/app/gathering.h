// Gathering: the symbols of a run, gathered on two cores. The listings
// download on the calling thread into lists whose number is fixed before
// the first download starts, while a second thread reads the regular
// symbols files and then, under the duplicate rule, files each listing as
// it completes (output/duplicate_rule.h). A file that is not a regular
// file (a FIFO, a terminal) is read at its turn, after the downloads, on
// the calling thread; without downloads, every file is.
//
// A Gathering owns the lists, their details, the rule, the parser and the
// second thread. Going away, it first closes the rule and waits for the
// thread, so that a failed download may leave from anywhere: nothing the
// thread touches goes before the thread has stopped.
#ifndef SYMLIST_APP_GATHERING_H_
#define SYMLIST_APP_GATHERING_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "market/listings.h"
#include "output/duplicate_rule.h"
#include "sources/downloaded.h"
#include "sources/file_symbols_parser.h"
#include "sources/listing_rules.h"
#include "support/beside.h"
#include "symbols/unique_rule.h"

class Gathering {
 public:
  // Gathers the symbols of `files` and of the listings `listings`,
  // whose details are kept when `rules` ask for them, under the duplicate
  // rule unless `allowDupes`, the file symbols normalized in the rules'
  // notation when `normalize`. Starts the second thread where there are
  // listings to download.
  Gathering(std::vector<std::string> files, const ListingSet& listings,
            const ListingRules& rules, bool allowDupes, bool normalize);
  ~Gathering();

  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

  // Where the listings go, a list a chosen listing in the order of work.
  Downloaded& downloaded() { return downloaded_; }
  const Downloaded& downloaded() const { return downloaded_; }

  // The list at `index` is complete.
  void done(std::size_t index) { rule_.done(index); }

  // Once every download has succeeded: waits for the second thread, reads
  // the files it did not and hands the file symbols over. Throws
  // vorlan::FileSymbolsParserException. Call once.
  FileSymbols readFiles();

  // The files read, in order, with the count of file symbols once each was.
  const std::vector<SymbolsFileSpan>& fileSpans() const {
    return parser_.fileSpans();
  }

  // The duplicate rule, or null where duplicates are allowed.
  DuplicateRule* rule() { return allowDupes_ ? nullptr : &rule_; }

 private:
  // The second thread's work: reads the regular files at the front of the
  // list, then files the listings until the rule is closed. Returns how
  // many files it read.
  std::size_t readAhead();

  const std::vector<std::string> files_;
  const bool allowDupes_;
  Downloaded downloaded_;
  DuplicateRule rule_;
  FileSymbolsParser parser_;
  std::optional<Beside<std::size_t>> reading_;  // the second thread
};

#endif  // SYMLIST_APP_GATHERING_H_
