// NASDAQ's symbol directory as a source: nasdaqlisted.txt, below the
// setting's URL prefix, for NASDAQ, otherlisted.txt for every other
// exchange, fetched once however many of them are chosen, and mfundslist.txt
// for the mutual fund list. Its rows carry ETF marks, the security name,
// the fund types and the CQS and NASDAQ notations, so it serves every
// listing, type and notation: it refuses nothing. The files are read by
// DirectoryScanner (directory_scanner.h).
#ifndef SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
#define SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_

#include <string>

#include "sources/listing_source.h"

class SymbolDirectory : public ListingSource {
 public:
  static constexpr char kSetting[] = "SYMLIST_SYMBOL_DIRECTORY";

  // The symbol directory of the setting's value `value`.
  explicit SymbolDirectory(std::string value);

  // The directory's host, without user information or path.
  std::string shownHost() const override;
  // Each exchange is announced before its symbols; a file is fetched at the
  // turn of the first exchange that it lists.
  void fetch(CHTTPRequest& request, const ListingSet& choice,
             const ListingRules& rules, const Announce& announce,
             const Done& done, Downloaded& out) const override;

  // The URL of the directory file `file`. Throws InternetException as
  // UrlPrefix::get does.
  std::string directoryUrl(DirectoryFile file) const;
};

#endif  // SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
