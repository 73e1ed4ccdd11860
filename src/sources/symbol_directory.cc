#include "sources/symbol_directory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sources/notation.h"
#include "sources/security_types.h"

namespace {

constexpr std::array<std::string_view, 8> kNasdaqColumns = {
    "Symbol",     "Security Name",    "Market Category",
    "Test Issue", "Financial Status", "Round Lot Size",
    "ETF",        "NextShares"};
constexpr std::array<std::string_view, 8> kOtherColumns = {
    "ACT Symbol", "Security Name",  "Exchange",   "CQS Symbol",
    "ETF",        "Round Lot Size", "Test Issue", "NASDAQ Symbol"};
constexpr std::string_view kFooter = "File Creation Time:";

void split(std::string_view text, std::vector<std::string_view>& fields) {
  fields.clear();
  for (;;) {
    const std::size_t bar = text.find('|');
    fields.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return;
    text.remove_prefix(bar + 1);
  }
}

}  // namespace

const char* directoryFileName(DirectoryFile file) {
  return file == DirectoryFile::kNasdaqListed ? "nasdaqlisted.txt"
                                              : "otherlisted.txt";
}

DirectoryScanner::DirectoryScanner(DirectoryFile file,
                                   const ListingRules& rules, Targets targets)
    : other_(file == DirectoryFile::kOtherListed),
      rules_(rules),
      targets_(targets) {
  for (const Exchange& row : kExchanges) {
    if (row.file != file) targets_[static_cast<std::size_t>(row.id)] = nullptr;
    if (row.file == DirectoryFile::kNasdaqListed && !other_) {
      listed_ = targets_[static_cast<std::size_t>(row.id)];
    }
  }
}

void DirectoryScanner::feed(std::string_view piece) {
  if (!carry_.empty()) {
    const std::size_t lf = piece.find('\n');
    if (lf == std::string_view::npos) {
      carry_.append(piece);
      return;
    }
    carry_.append(piece.substr(0, lf));
    line(carry_);
    carry_.clear();
    piece.remove_prefix(lf + 1);
  }
  for (;;) {
    const void* lf = std::memchr(piece.data(), '\n', piece.size());
    if (lf == nullptr) break;
    const auto length =
        static_cast<std::size_t>(static_cast<const char*>(lf) - piece.data());
    line(piece.substr(0, length));
    piece.remove_prefix(length + 1);
  }
  carry_.assign(piece);
}

void DirectoryScanner::finish() {
  if (!carry_.empty()) line(carry_);
  carry_.clear();
  if (!headerSeen_) throw DirectoryFormatError("empty file, no header line");
  if (!footerSeen_) {
    throw DirectoryFormatError(
        "no \"File Creation Time:\" line: the file was cut short");
  }
}

void DirectoryScanner::line(std::string_view text) {
  ++lineNumber_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (!headerSeen_) {
    header(text);
    return;
  }
  if (text.empty()) return;
  if (footerSeen_) {
    throw DirectoryFormatError("line " + std::to_string(lineNumber_) +
                               ": rows after the \"File Creation Time:\" line");
  }
  if (text.substr(0, kFooter.size()) == kFooter) {
    footerSeen_ = true;
    return;
  }
  row(text);
}

void DirectoryScanner::header(std::string_view text) {
  headerSeen_ = true;
  split(text, fields_);
  width_ = fields_.size();
  const auto column = [this](std::string_view name) {
    const auto found = std::find(fields_.begin(), fields_.end(), name);
    if (found == fields_.end()) {
      throw DirectoryFormatError("no column \"" + std::string(name) +
                                 "\" in the header line");
    }
    return static_cast<std::size_t>(found - fields_.begin());
  };
  for (std::string_view name : other_ ? kOtherColumns : kNasdaqColumns) {
    column(name);
  }
  symbolColumn_ = column(other_ ? "ACT Symbol" : "Symbol");
  nameColumn_ = column("Security Name");
  testColumn_ = column("Test Issue");
  etfColumn_ = column("ETF");
  if (other_) {
    exchangeColumn_ = column("Exchange");
    cqsColumn_ = column("CQS Symbol");
    nasdaqColumn_ = column("NASDAQ Symbol");
  } else {
    cqsColumn_ = nasdaqColumn_ = symbolColumn_;
  }
}

void DirectoryScanner::row(std::string_view text) {
  split(text, fields_);
  if (fields_.size() != width_) {
    throw DirectoryFormatError("line " + std::to_string(lineNumber_) + ": " +
                               std::to_string(fields_.size()) +
                               " fields where the header names " +
                               std::to_string(width_));
  }
  if (fields_[testColumn_] == "Y") return;
  const bool etf = fields_[etfColumn_] == "Y";
  if (rules_.excludeEtfs && etf) return;
  SymbolList* target = listed_;
  if (other_) {
    target = nullptr;
    const std::string_view code = fields_[exchangeColumn_];
    for (const Exchange& exchange : kExchanges) {
      if (exchange.file == DirectoryFile::kOtherListed &&
          code == exchange.directoryCode) {
        target = targets_[static_cast<std::size_t>(exchange.id)];
        break;
      }
    }
  }
  if (target == nullptr) return;
  // A row's type is found only when types are asked for.
  if (rules_.types) {
    const std::string_view name = fields_[nameColumn_];
    const SecurityType type =
        other_ ? otherListedType(fields_[nasdaqColumn_], name, etf)
               : nasdaqListedType(fields_[symbolColumn_], name, etf);
    if (!rules_.types->contains(type)) return;
  }
  directorySymbol(rules_.notation,
                  {.main = fields_[symbolColumn_],
                   .cqs = fields_[cqsColumn_],
                   .nasdaq = fields_[nasdaqColumn_]},
                  symbol_);
  target->push_back(symbol_);
}
