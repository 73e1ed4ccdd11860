#include "output/first_occurrences.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The first occurrences found with a std::set, one symbol after another.
std::vector<std::uint8_t> plainly(const std::vector<const SymbolList*>& lists) {
  std::set<std::string_view> seen;
  std::vector<std::uint8_t> first;
  for (const SymbolList* list : lists) {
    for (std::string_view symbol : *list) {
      first.push_back(seen.insert(symbol).second ? 1 : 0);
    }
  }
  return first;
}

TEST(FirstOccurrencesTest, KeepsTheFirstOfEachSymbolAcrossLists) {
  SymbolList a, b;
  for (const char* s : {"AAA", "BBB", "AAA", "", "a long symbol of bytes", ""}) {
    a.push_back(s);
  }
  for (const char* s : {"BBB", "CCC", "aaa", "a long symbol of bytes"}) {
    b.push_back(s);
  }
  EXPECT_EQ(firstOccurrences({&a, &b}),
            (std::vector<std::uint8_t>{1, 1, 0, 1, 1, 0, 0, 1, 1, 0}));
  SymbolList none;
  EXPECT_TRUE(firstOccurrences({&none, &none}).empty());
}

// Enough symbols, with enough repeats, for both shards to grow their tables
// several times.
TEST(FirstOccurrencesTest, AgreesWithASetOnManySymbols) {
  std::mt19937 random(5);
  SymbolList a, b;
  for (int i = 0; i < 300'000; ++i) {
    const std::string symbol(1 + random() % 12,
                             static_cast<char>('A' + random() % 3));
    (i % 3 ? a : b).push_back(symbol + std::to_string(random() % 100'000));
  }
  EXPECT_EQ(firstOccurrences({&a, &b}), plainly({&a, &b}));
}

}  // namespace
