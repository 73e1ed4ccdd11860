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

std::optional<Notation> notationNamed(std::string_view name) {
  for (const NotationRow& row : kNotations) {
    if (name == row.name) return row.id;
  }
  return std::nullopt;
}

std::string notationNames(bool forHelp) {
  return joinNames(kNotations, [forHelp](const NotationRow& row) {
    return forHelp ? row.help : row.name;
  });
}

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

void directorySymbol(Notation notation, const DirectoryRowSymbols& row,
                     std::string& out) {
  switch (notation) {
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
