#include "sources/notation.h"

#include <algorithm>

namespace {

// The dash rewrite, step by step: the first `from` becomes "-", or "-P"
// when `preferred`.
constexpr struct {
  char from;
  bool preferred;
} kRewriteSteps[] = {{'/', false}, {'^', true}, {':', true}};

}  // namespace

void transformSymbol(std::string& symbol) {
  for (const auto& step : kRewriteSteps) {
    const std::size_t at = symbol.find(step.from);
    if (at == std::string::npos) continue;
    symbol[at] = '-';
    if (step.preferred) {
      symbol.insert(symbol.begin() + static_cast<long>(at) + 1, 'P');
    }
  }
}

bool needsRewrite(std::string_view symbol) {
  for (char c : symbol) {
    for (const auto& step : kRewriteSteps) {
      if (c == step.from) return true;
    }
  }
  return false;
}

void directoryToListingNotation(std::string& symbol) {
  std::replace(symbol.begin(), symbol.end(), '.', '/');
  std::replace(symbol.begin(), symbol.end(), '$', '^');
}

bool yahooSymbol(std::string_view nasdaqSymbol, std::string& out) {
  const auto rootByte = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  const auto rootEnd = static_cast<std::size_t>(
      std::find_if_not(nasdaqSymbol.begin(), nasdaqSymbol.end(), rootByte) -
      nasdaqSymbol.begin());
  if (rootEnd == 0) return false;
  const std::string_view suffix = nasdaqSymbol.substr(rootEnd);
  for (const YahooSuffix& row : kYahooSuffixes) {
    if (suffix.size() != row.mark.size() + (row.series ? 1 : 0) ||
        suffix.substr(0, row.mark.size()) != row.mark) {
      continue;
    }
    if (row.series && !(suffix.back() >= 'A' && suffix.back() <= 'Z')) {
      continue;
    }
    out.assign(nasdaqSymbol.substr(0, rootEnd)).append(row.yahoo);
    if (row.series) out += suffix.back();
    return true;
  }
  return false;
}

void normalizeSymbol(std::string_view symbol, Notation notation,
                     std::string& out) {
  out.assign(symbol);
  // The dash notation is the listing notation rewritten.
  const char separator =
      notation == Notation::kDash ? '/' : ::notation(notation).classSeparator;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '.' || c == '/' || c == '-') c = separator;
  }
  if (notation == Notation::kDash) transformSymbol(out);
}

void directorySymbol(Notation notation, const DirectoryRowSymbols& row,
                     std::string& out) {
  switch (notation) {
    case Notation::kYahoo:
      if (yahooSymbol(row.nasdaq, out)) return;
      directorySymbol(Notation::kDash, row, out);
      return;
    case Notation::kCqs:
      out.assign(row.cqs);
      return;
    case Notation::kNasdaq:
      out.assign(row.nasdaq);
      return;
    case Notation::kDash:
    case Notation::kNone:
      out.assign(row.main);
      directoryToListingNotation(out);
      if (notation == Notation::kDash) transformSymbol(out);
      return;
  }
}
