// Fuzzes the symbol directory scanner under every rule, fed in pieces cut
// where the input's first byte says. Its second byte chooses the file
// (nasdaqlisted.txt, otherlisted.txt or mfundslist.txt), the notation and
// whether ETFs are left out; its third and fourth the security types kept
// (none: every type); its fifth and sixth the columns whose details are
// kept (none: no details). Against a plain reading of the rules: the
// rejection, or each listing's symbols, with their types and the text of
// every kept column.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "contents.h"
#include "oracles.h"
#include "sources/directory_scanner.h"

namespace {

const char* const kNotationNames[] = {"dash", "none", "cqs", "nasdaq",
                                      "yahoo"};
static_assert(std::size(kNotationNames) == kNotations.size());

// A file as the fuzzer knows it: its header, and the directory's column
// that gives each column of the details, by the column's name.
struct PlainFile {
  DirectoryFile file;
  const char* header;
  std::map<std::string, std::string> sources;
};

const PlainFile kFiles[] = {
    {DirectoryFile::kNasdaqListed,
     "Symbol|Security Name|Market Category|Test Issue|Financial Status|"
     "Round Lot Size|ETF|NextShares\n",
     {{"name", "Security Name"},
      {"etf", "ETF"},
      {"market_category", "Market Category"},
      {"financial_status", "Financial Status"},
      {"round_lot", "Round Lot Size"},
      {"listing_symbol", "Symbol"},
      {"nasdaq_symbol", "Symbol"}}},
    {DirectoryFile::kOtherListed,
     "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|Round Lot Size|"
     "Test Issue|NASDAQ Symbol\n",
     {{"name", "Security Name"},
      {"etf", "ETF"},
      {"round_lot", "Round Lot Size"},
      {"listing_symbol", "ACT Symbol"},
      {"cqs_symbol", "CQS Symbol"},
      {"nasdaq_symbol", "NASDAQ Symbol"}}},
    {DirectoryFile::kMutualFunds,
     "Fund Symbol|Fund Name|Fund Family Name|Type|Category|Pricing Agent\n",
     {{"name", "Fund Name"},
      {"listing_symbol", "Fund Symbol"},
      {"fund_family", "Fund Family Name"}}},
};

// What one symbol of a listing is, as one comparable text.
std::string entry(const std::string& symbol, const std::string& type,
                  const std::vector<std::optional<std::string>>& texts) {
  std::string text = symbol + "|" + type;
  for (const auto& t : texts) text += t ? "|=" + *t : "|none";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  constexpr std::size_t kRulesBytes = 6;
  if (size < kRulesBytes) return 0;
  const std::size_t step = 1 + data[0] % 16;
  const PlainFile& plain = kFiles[data[1] % 4 % std::size(kFiles)];
  const bool other = plain.file == DirectoryFile::kOtherListed;
  const bool funds = plain.file == DirectoryFile::kMutualFunds;
  const bool excludeEtfs = data[1] & 4;
  const std::size_t notationIndex = (data[1] >> 3) % kNotations.size();
  ListingRules rules{.notation = kNotations[notationIndex].id,
                     .excludeEtfs = excludeEtfs};
  const unsigned typeBits = data[2] | data[3] << 8;
  if (typeBits != 0) {
    TypeSet types;
    for (const SecurityTypeRow& row : kSecurityTypes) {
      if (typeBits >> static_cast<unsigned>(row.id) & 1) types.add(row.id);
    }
    rules.types = types;
  }
  const unsigned columnBits = data[4] | data[5] << 8;
  for (const ColumnRow& row : kColumns) {
    if (columnBits >> static_cast<unsigned>(row.id) & 1) {
      rules.details.add(row.id);
    }
  }
  const bool keepDetails = !rules.details.empty();
  // Mostly rows under a real header.
  const std::string text =
      plain.header +
      std::string(reinterpret_cast<const char*>(data) + kRulesBytes,
                  size - kRulesBytes);

  std::array<SymbolList, kListingCount> lists;
  std::array<SymbolDetails, kListingCount> details;
  DirectoryScanner::Targets targets;
  DirectoryScanner::DetailTargets detailTargets{};
  for (std::size_t i = 0; i < kListingCount; ++i) {
    targets[i] = &lists[i];
    details[i].keep(rules.details);
    if (keepDetails) detailTargets[i] = &details[i];
  }
  DirectoryScanner scanner(plain.file, rules, targets, detailTargets);
  bool accepted = true;
  try {
    for (std::size_t at = 0; at < text.size(); at += step) {
      scanner.feed(std::string_view(text).substr(at, step));
    }
    scanner.finish();
  } catch (const DirectoryFormatError&) {
    accepted = false;
  }
  const bool valid = funds ? readFundsPlainly(text) : [&] {
    DirectorySymbols shape;
    return readDirectoryPlainly(text, other, excludeEtfs, shape);
  }();
  if (accepted != valid) std::abort();
  if (!valid) return 0;

  // Each listing's symbols, and what describes each.
  std::array<std::vector<std::string>, kListingCount> want, wantDetails;
  for (const DirectoryRow& row : directoryRowsPlainly(text)) {
    const bool etf = !funds && row.at("ETF") == "Y";
    if (excludeEtfs && etf) continue;
    const std::string type =
        funds ? fundTypePlainly(row) : securityTypePlainly(row, other);
    if (rules.types && !rules.types->contains(*securityTypeNamed(type))) {
      continue;
    }
    for (const Listing& listing : kListings) {
      if (listing.from != RowsFrom::kListingSource ||
          listing.file != plain.file ||
          (other && row.at("Exchange") != listing.directoryCode)) {
        continue;
      }
      const auto i = static_cast<std::size_t>(listing.id);
      const std::string symbol =
          funds ? row.at("Fund Symbol")
                : directorySymbolPlainly(row, other,
                                         kNotationNames[notationIndex]);
      want[i].push_back(symbol);
      std::vector<std::optional<std::string>> texts;
      for (const ColumnRow& column : kColumns) {
        const auto source = plain.sources.find(column.name);
        if (!rules.details.contains(column.id) ||
            source == plain.sources.end()) {
          texts.push_back(std::nullopt);
        } else {
          texts.push_back(row.at(source->second));
        }
      }
      wantDetails[i].push_back(entry(symbol, type, texts));
      break;
    }
  }
  for (std::size_t i = 0; i < kListingCount; ++i) {
    if (symbolsOf(lists[i]) != want[i]) std::abort();
    if (!keepDetails) continue;
    if (details[i].size() != lists[i].size()) std::abort();
    const std::vector<std::string> symbols = symbolsOf(lists[i]);
    std::vector<std::string> got;
    for (std::size_t j = 0; j < details[i].size(); ++j) {
      if (!details[i].type(j)) std::abort();
      std::vector<std::optional<std::string>> texts;
      for (const auto& t : detailTexts(details[i], j)) {
        texts.push_back(t ? std::optional<std::string>(*t) : std::nullopt);
      }
      got.push_back(
          entry(symbols[j], securityType(*details[i].type(j)).name, texts));
    }
    if (got != wantDetails[i]) std::abort();
  }
  return 0;
}
