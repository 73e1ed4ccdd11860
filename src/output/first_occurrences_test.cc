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
  for (const char* s :
       {"AAA", "BBB", "AAA", "", "a long symbol of bytes", ""}) {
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

// Symbols of every length around the 7 bytes that a slot holds whole, with
// many repeats; tables that start small must grow many times and still find
// every repeat.
TEST(FirstOccurrencesTest, AgreesWithASetOnManySymbols) {
  std::mt19937 random(5);
  SymbolList a, b;
  for (int i = 0; i < 300'000; ++i) {
    std::string symbol = std::to_string(random() % 60'000);
    symbol += std::string(random() % 8, static_cast<char>('A' + random() % 3));
    (i % 3 ? a : b).push_back(symbol);
  }
  const std::vector<std::uint8_t> want = plainly({&a, &b});
  EXPECT_EQ(firstOccurrences({&a, &b}), want);
  EXPECT_EQ(firstOccurrences({&a, &b}, 16), want);
}

}  // namespace
