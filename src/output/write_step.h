// The write step: the output file, in one of the formats of formats.h:
// every symbol followed by one space or one LF, or a row of csv or json a
// symbol with its details. The downloaded symbols come first, then the
// file symbols; unless duplicates are allowed, a symbol already written
// (compared byte for byte) is skipped, with its row. With --diff, the
// changes against the old output go to a file of their own (changes.h).
// Each file is written through a SymbolsFileWriter; both are written in
// full before either is put in place.
#ifndef SYMLIST_OUTPUT_WRITE_STEP_H_
#define SYMLIST_OUTPUT_WRITE_STEP_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "market/companies.h"
#include "market/listings.h"
#include "market/symbol_details.h"
#include "output/changes.h"
#include "output/duplicate_rule.h"
#include "output/formats.h"
#include "output/symbols_file_writer.h"
#include "symbols/symbol_list.h"
#include "symbols/symbols_file_span.h"
#include "symbols/unique_rule.h"

// What goes with the output beyond its symbols.
struct OutputOptions {
  Format format = Format::kSpaces;
  // The columns of csv and json, in their order.
  std::vector<Column> columns = {kDefaultColumns.begin(),
                                 kDefaultColumns.end()};
  std::string diffFile;  // where the changes go (--diff), or empty
};

// The details of the symbols, for a format that shows them; a column of
// which nothing is known is none.
struct OutputDetails {
  // The listing of each downloaded list.
  std::span<const ListingId> listings;
  // One a downloaded list, an entry a symbol.
  std::span<const SymbolDetails> downloaded;
  // The files read, in order, that the file symbols came from.
  const std::vector<SymbolsFileSpan>* files = nullptr;
  // The companies of the SEC's ticker file, which the downloaded details
  // were joined with, or null where the run has none.
  const Companies* companies = nullptr;
};

// Writes the `downloaded` lists, one after another, and then `fromFiles`
// to the file `outputFile`, and the changes when `options` ask for them;
// on return both files are in place. With `rule`, the duplicate rule over
// `downloaded` (which may have filed some of them already), a symbol
// already written is skipped, and `fromFiles` must be DistinctSymbols;
// without it, every symbol is written. Throws SymbolsFileWriterException
// when a file cannot be read or written, also for lack of memory; neither
// file has changed then, but for what went to a descriptor, a device or a
// FIFO. An end signal that comes while the two files are put in place
// takes effect once both are.
std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        std::span<const SymbolList> downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options = {},
                                        const OutputDetails& details = {},
                                        DuplicateRule* rule = nullptr);

#endif  // SYMLIST_OUTPUT_WRITE_STEP_H_
