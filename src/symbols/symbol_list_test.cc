#include "symbols/symbol_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contents.h"

namespace {

TEST(SymbolListTest, KeepsSymbolsInOrderWithDuplicatesAndEmptyOnes) {
  SymbolList list;
  EXPECT_TRUE(list.empty());
  for (const char* s : {"AAA", "", "b b", "AAA", "\xff\xfe"}) list.push_back(s);
  list.push_back(std::string("x\0y", 3));
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(symbolsOf(list),
            (std::vector<std::string>{"AAA", "", "b b", "AAA", "\xff\xfe",
                                      std::string("x\0y", 3)}));
  EXPECT_EQ(list[1], "");
}

// Offsets are kept in chunks of 262,144 symbols, each counted from its own
// base: symbols on both sides of a chunk's edge must read back whole.
TEST(SymbolListTest, SymbolsAcrossChunkEdgesReadBackWhole) {
  SymbolList list;
  std::vector<std::string> want;
  for (int i = 0; i < 600'000; ++i) {
    want.push_back(std::string(static_cast<std::size_t>(i % 7), 'x') +
                   std::to_string(i));
    list.push_back(want.back());
  }
  ASSERT_EQ(list.size(), want.size());
  for (std::size_t i :
       {0ul, 262'143ul, 262'144ul, 262'145ul, 524'288ul, 599'999ul}) {
    EXPECT_EQ(list[i], want[i]) << i;
  }
  EXPECT_EQ(symbolsOf(list), want);
}

// Symbols crafted to share a few buckets under one key pile up in one probe
// run: a set under that key must still tell them all apart, and under
// another key, or the run's own, they spread out like any other keys.
// A long member sits in its slot as an index and 24 bits of its hash; two
// long symbols whose 24 bits agree must still be told apart by their bytes.
// Under a fixed key, a search finds two that also start their probes at the
// same slot of a new set's table, so that the second meets the first.
}  // namespace
