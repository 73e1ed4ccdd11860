// What the tests and fuzzers read back of symlist's containers: a list's
// symbols as strings, and a symbol's details as the texts of its kept
// columns.
#ifndef SYMLIST_TESTS_CONTENTS_H_
#define SYMLIST_TESTS_CONTENTS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/symbol_details.h"
#include "symbols/symbol_list.h"

// The symbols of `list` as separate strings, in order.
inline std::vector<std::string> symbolsOf(const SymbolList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// The texts of one symbol, by Column: none where a column is not kept or
// its source has none.
using DetailTexts =
    std::array<std::optional<std::string_view>, kColumns.size()>;

// The texts of entry i of `details`.
inline DetailTexts detailTexts(const SymbolDetails& details, std::size_t i) {
  DetailTexts texts;
  details.forEachText(i, [&texts](Column id,
                                  std::optional<std::string_view> text) {
    texts[static_cast<std::size_t>(id)] = text;
  });
  return texts;
}

// The text of column `id` of entry i, or none.
inline std::optional<std::string_view> detailText(const SymbolDetails& details,
                                                  Column id, std::size_t i) {
  return detailTexts(details, i)[static_cast<std::size_t>(id)];
}

#endif  // SYMLIST_TESTS_CONTENTS_H_
