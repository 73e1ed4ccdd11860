#include "support/symbols.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "support/text.h"

namespace {

TEST(SymbolListTest, KeepsSymbolsInOrderWithDuplicatesAndEmptyOnes) {
  SymbolList list;
  EXPECT_TRUE(list.empty());
  for (const char* s : {"AAA", "", "b b", "AAA", "\xff\xfe"}) list.push_back(s);
  list.push_back(std::string("x\0y", 3));
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list.toVector(),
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
  EXPECT_EQ(list.toVector(), want);
}

TEST(SymbolSetTest, ComparesBytesExactly) {
  SymbolSet set;
  EXPECT_TRUE(set.insert("MSFT"));
  EXPECT_FALSE(set.insert("MSFT"));
  EXPECT_TRUE(set.insert("msft"));
  EXPECT_TRUE(set.insert("MSFT "));
  EXPECT_TRUE(set.insert(""));
  EXPECT_FALSE(set.insert(""));
  EXPECT_TRUE(set.insert(std::string("A\0B", 3)));
  EXPECT_TRUE(set.insert(std::string("A\0C", 3)));
  EXPECT_TRUE(set.contains("msft"));
  EXPECT_FALSE(set.contains("Msft"));
  EXPECT_EQ(set.size(), 6u);
}

TEST(SymbolSetTest, KeysThatDifferInOneByteAreDistinctAtEveryLength) {
  // Short keys are compared as packed words: every byte must count.
  SymbolSet set;
  std::size_t members = 0;
  for (std::size_t length = 0; length <= 17; ++length) {
    const std::string base(length, '\x80');
    EXPECT_TRUE(set.insert(base)) << length;
    ++members;
    for (std::size_t at = 0; at < length; ++at) {
      for (char c : {'\0', 'A', '\xff'}) {
        std::string key = base;
        key[at] = c;
        EXPECT_TRUE(set.insert(key)) << length << " " << at;
        EXPECT_FALSE(set.insert(key)) << length << " " << at;
        ++members;
      }
    }
  }
  EXPECT_EQ(set.size(), members);
}

TEST(SymbolSetTest, AgreesWithStdSetOverManyInsertions) {
  // Enough members to make the table grow many times, with long and short ones.
  SymbolSet set;
  std::set<std::string> reference;
  unsigned state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    std::string s = std::to_string(state % 50000);
    if (state % 7 == 0) s += std::string(20, 'x');
    EXPECT_EQ(set.insert(s), reference.insert(s).second) << s;
  }
  EXPECT_EQ(set.size(), reference.size());
  for (const auto& s : reference) EXPECT_TRUE(set.contains(s)) << s;
  EXPECT_FALSE(set.contains("not a member"));
}

TEST(SymbolSetTest, InsertEachReportsNewKeysInOrderAcrossBatches) {
  // Repeats both within and across the batches in which keys are hashed.
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i)
    keys.push_back(std::to_string(i % 300 * 7 % 401));
  SymbolSet set;
  set.insert("7");
  std::vector<std::size_t> added;
  set.insertEach(
      keys.size(), [&](std::size_t i) { return std::string_view(keys[i]); },
      [&](std::size_t i) { added.push_back(i); });
  std::set<std::string> reference{"7"};
  std::vector<std::size_t> want;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (reference.insert(keys[i]).second) want.push_back(i);
  }
  EXPECT_EQ(added, want);
  EXPECT_EQ(set.size(), reference.size());
}

}  // namespace

// Symbols crafted to share a few buckets under one key pile up in one probe
// run, which makes every insert slow; under another key they spread out like
// any other keys.
TEST(SymbolSetTest, KeysCraftedToCollideUnderOneKeySpreadUnderAnother) {
  const SymbolSet attacked(SipKey{1, 2}), other(SipKey{3, 4});
  constexpr std::uint64_t kMask = (1u << 15) - 1;  // a table of 32768 slots
  std::vector<std::string> crafted;
  std::mt19937_64 random(7);
  while (crafted.size() < 2000) {
    std::string key(8, ' ');
    for (char& c : key) c = static_cast<char>('A' + random() % 26);
    if ((attacked.hash(key) & kMask) < 16) crafted.push_back(key);
  }
  std::set<std::uint64_t> attackedBuckets, otherBuckets;
  for (const std::string& key : crafted) {
    attackedBuckets.insert(attacked.hash(key) & kMask);
    otherBuckets.insert(other.hash(key) & kMask);
  }
  EXPECT_LE(attackedBuckets.size(), 16u);
  // 2000 random keys in 32768 buckets fill about 1940 of them.
  EXPECT_GT(otherBuckets.size(), 1800u);
}
