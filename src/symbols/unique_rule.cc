#include "symbols/unique_rule.h"

#include "support/text.h"

const SymbolList& listOf(const FileSymbols& symbols) {
  if (const auto* distinct = std::get_if<DistinctSymbols>(&symbols)) {
    return distinct->list();
  }
  return *std::get<vorlan::ManagedPtr<SymbolList>>(symbols);
}

UniqueRule::UniqueRule()
    : seen_(std::in_place), symbols_(std::make_unique<SymbolList>()) {}

void UniqueRule::keepNew(std::string_view text,
                         std::vector<std::string_view>& tokens) {
  // The lower-cased text holds each token's lower-cased form at the same
  // offset, and 8 bytes more, so that short keys load as one word.
  toLowerInto(text, lowered_);
  lowered_.append(8, '\0');
  const std::string_view lowered(lowered_);
  std::size_t kept = 0;
  seen_->insertEach<true>(
      tokens.size(),
      [&](std::size_t i) {
        return lowered.substr(
            static_cast<std::size_t>(tokens[i].data() - text.data()),
            tokens[i].size());
      },
      [&](std::size_t i) { tokens[kept++] = tokens[i]; });
  tokens.resize(kept);
}

void UniqueRule::append(std::string_view text,
                        std::vector<std::string_view>& tokens) {
  keepNew(text, tokens);
  const char* readable = text.data() + text.size();
  for (std::string_view token : tokens) symbols_->push_back(token, readable);
}

DistinctSymbols UniqueRule::takeSymbols() {
  seen_.reset();  // no more tokens: the seen set is done with
  return DistinctSymbols(vorlan::ManagedPtr<SymbolList>(
      symbols_.release(), deleteSymbolList));
}
