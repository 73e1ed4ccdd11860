// Fuzzes the two listing scanners, each fed in pieces cut where the input's
// first byte says (its top bit: whether ETFs are left out):
//  - the listing format: exactly the symbols that the regular-expression form
//    finds, none holding a double quote, rewritten as transformSymbol says;
//  - the symbol directory: the outcome of a plain whole-text reading, the
//    symbols of every exchange or the rejection, for both files.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "contents.h"
#include "oracles.h"
#include "sources/listing_scanner.h"
#include "sources/directory_scanner.h"

namespace {

// Calls feed(piece) for pieces of `text` that are `step` bytes long.
template <typename Feed>
void inPieces(const std::string& text, std::size_t step, Feed feed) {
  for (std::size_t at = 0; at < text.size(); at += step) {
    feed(std::string_view(text).substr(at, step));
  }
}

void checkListing(const std::string& text, std::size_t step) {
  SymbolList plain;
  ListingScanner scanner({.notation = Notation::kNone}, plain);
  inPieces(text, step, [&](std::string_view piece) { scanner.feed(piece); });
  const std::vector<std::string> symbols = symbolsOf(plain);
  if (symbols != scanListingWithRegex(text)) std::abort();
  for (const std::string& symbol : symbols) {
    if (symbol.find('"') != std::string::npos) std::abort();
  }
  SymbolList rewritten;
  parseListing(text, true, rewritten);
  if (rewritten.size() != symbols.size()) std::abort();
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    std::string want = symbols[i];
    transformSymbol(want);
    if (rewritten[i] != want) std::abort();
  }
}

void checkDirectory(const std::string& text, std::size_t step, bool other,
                    bool excludeEtfs) {
  DirectorySymbols want;
  const bool valid = readDirectoryPlainly(text, other, excludeEtfs, want);
  const DirectoryFile file =
      other ? DirectoryFile::kOtherListed : DirectoryFile::kNasdaqListed;
  std::array<SymbolList, kListingCount> lists;
  DirectoryScanner::Targets targets;
  for (std::size_t i = 0; i < kListingCount; ++i) targets[i] = &lists[i];
  DirectoryScanner scanner(
      file, {.notation = Notation::kNone, .excludeEtfs = excludeEtfs}, targets);
  bool accepted = true;
  try {
    inPieces(text, step, [&](std::string_view piece) { scanner.feed(piece); });
    scanner.finish();
  } catch (const DirectoryFormatError&) {
    accepted = false;
  }
  if (accepted != valid) std::abort();
  if (!valid) return;
  for (const Listing& row : kListings) {
    const SymbolList& got = lists[static_cast<std::size_t>(row.id)];
    if (row.from != RowsFrom::kListingSource || row.file != file) {
      if (!got.empty()) std::abort();
      continue;
    }
    const auto found = want.find(other ? row.directoryCode : "");
    const std::vector<std::string> none;
    if (symbolsOf(got) != (found == want.end() ? none : found->second)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkListing(text, step);
  // Directory files are mostly rows under a real header.
  const bool excludeEtfs = data[0] & 0x80;
  for (bool other : {false, true}) {
    checkDirectory(text, step, other, excludeEtfs);
    const std::string header =
        other ? "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|"
                "Round Lot Size|Test Issue|NASDAQ Symbol\n"
              : "Symbol|Security Name|Market Category|Test Issue|"
                "Financial Status|Round Lot Size|ETF|NextShares\n";
    checkDirectory(header + text, step, other, excludeEtfs);
  }
  return 0;
}
