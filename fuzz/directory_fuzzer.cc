// Fuzzes the symbol directory scanner under every rule, fed in pieces cut
// where the input's first byte says; its second byte chooses the file, the
// notation, whether ETFs are left out and whether what describes each
// symbol is kept, its third the security types kept (none: every type).
// Against a plain reading of the rules: the rejection, or each exchange's
// symbols, with their names and types.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "oracles.h"
#include "sources/directory_scanner.h"

namespace {

const char* const kNotationNames[] = {"dash", "none", "cqs", "nasdaq",
                                      "yahoo"};
static_assert(std::size(kNotationNames) == kNotations.size());

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 3) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const bool other = data[1] & 1;
  const bool excludeEtfs = data[1] & 2;
  const std::size_t notationIndex = (data[1] >> 2) % kNotations.size();
  const bool keepDetails = data[1] & 0x80;
  ListingRules rules{.notation = kNotations[notationIndex].id,
                     .excludeEtfs = excludeEtfs,
                     .details = keepDetails};
  if (data[2] != 0) {
    TypeSet types;
    for (const SecurityTypeRow& row : kSecurityTypes) {
      if (data[2] >> static_cast<unsigned>(row.id) & 1) types.add(row.id);
    }
    rules.types = types;
  }
  // Mostly rows under a real header.
  const std::string header =
      other ? "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|"
              "Round Lot Size|Test Issue|NASDAQ Symbol\n"
            : "Symbol|Security Name|Market Category|Test Issue|"
              "Financial Status|Round Lot Size|ETF|NextShares\n";
  const std::string text =
      header + std::string(reinterpret_cast<const char*>(data) + 3, size - 3);

  const DirectoryFile file =
      other ? DirectoryFile::kOtherListed : DirectoryFile::kNasdaqListed;
  std::array<SymbolList, kExchangeCount> lists;
  std::array<SymbolDetails, kExchangeCount> details;
  DirectoryScanner::Targets targets;
  DirectoryScanner::DetailTargets detailTargets{};
  for (std::size_t i = 0; i < kExchangeCount; ++i) {
    targets[i] = &lists[i];
    if (keepDetails) detailTargets[i] = &details[i];
  }
  DirectoryScanner scanner(file, rules, targets, detailTargets);
  bool accepted = true;
  try {
    for (std::size_t at = 0; at < text.size(); at += step) {
      scanner.feed(std::string_view(text).substr(at, step));
    }
    scanner.finish();
  } catch (const DirectoryFormatError&) {
    accepted = false;
  }
  DirectorySymbols shape;
  const bool valid = readDirectoryPlainly(text, other, excludeEtfs, shape);
  if (accepted != valid) std::abort();
  if (!valid) return 0;

  // Each exchange's symbols, and each symbol's name and type.
  std::array<std::vector<std::string>, kExchangeCount> want, wantDetails;
  for (const DirectoryRow& row : directoryRowsPlainly(text)) {
    if (excludeEtfs && row.at("ETF") == "Y") continue;
    const std::string type = securityTypePlainly(row, other);
    if (rules.types && !rules.types->contains(*securityTypeNamed(type))) {
      continue;
    }
    for (const Exchange& exchange : kExchanges) {
      if (exchange.file == file &&
          (!other || row.at("Exchange") == exchange.directoryCode)) {
        const auto i = static_cast<std::size_t>(exchange.id);
        want[i].push_back(
            directorySymbolPlainly(row, other, kNotationNames[notationIndex]));
        wantDetails[i].push_back(row.at("Security Name") + "|" + type);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < kExchangeCount; ++i) {
    if (lists[i].toVector() != want[i]) std::abort();
    if (!keepDetails) continue;
    std::vector<std::string> got;
    for (std::size_t j = 0; j < details[i].size(); ++j) {
      if (details[i].exchange(j) != static_cast<ExchangeId>(i)) std::abort();
      got.push_back(std::string(details[i].name(j)) + "|" +
                    securityType(*details[i].type(j)).name);
    }
    if (got != wantDetails[i]) std::abort();
  }
  return 0;
}
