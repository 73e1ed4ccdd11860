// How downloaded symbols are taken: the notation they are written in and
// which rows are kept. The defaults are those of a plain run.
#ifndef SYMLIST_SOURCES_LISTING_RULES_H_
#define SYMLIST_SOURCES_LISTING_RULES_H_

#include <optional>

#include "market/columns.h"
#include "market/security_types.h"
#include "sources/notation.h"

struct ListingRules {
  // --rewrite, or none with --notransform.
  Notation notation = Notation::kDash;
  // Rows that the symbol directory marks as ETFs are left out
  // (--excludeetfs).
  bool excludeEtfs = false;
  // Only rows of these types are kept (--types); every type without it.
  std::optional<TypeSet> types = std::nullopt;
  // The columns of each symbol's details that are kept beside it
  // (market/symbol_details.h); none for no details.
  ColumnSet details = {};
  // A company column is shown: the lists are joined with the SEC's ticker
  // file (sources/sec_tickers.h).
  bool companies = false;
};

#endif  // SYMLIST_SOURCES_LISTING_RULES_H_
