/*
 * Checks SymbolSet against fixed expectations and against std::set fed the same input. The keys
 * cover both places where members live: the table's slots, up to 7 bytes, and the separate list
 * for longer ones. Symbols come from literals, counters and fixed seeds, so they repeat from run
 * to run, while a set built without a key files them under the run's random one.
 */
#include "symbols/symbol_set.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/text.h"

namespace {

TEST(SymbolSetTest, ComparesBytesExactly) {
  SymbolSet set;
  EXPECT_TRUE(set.insert("MSFT"));
  EXPECT_FALSE(set.insert("MSFT"));
  EXPECT_TRUE(set.insert("msft"));
  EXPECT_TRUE(set.insert("MSFT "));
  EXPECT_TRUE(set.insert(""));
  EXPECT_FALSE(set.insert(""));
  // The explicit length keeps the bytes after the NUL, where these two keys differ.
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
  // Lengths 0 to 17 cross the step from slot to list between 7 and 8, and the hash's word edges at
  // 8 and 16.
  for (std::size_t length = 0; length <= 17; ++length) {
    const std::string base(length, '\x80');
    EXPECT_TRUE(set.insert(base)) << length;
    ++members;
    for (std::size_t at = 0; at < length; ++at) {
      // None of the three equals the base byte 0x80, so a length adds 1 + 3 * length members: 477
      // over all lengths.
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
    // Unsigned arithmetic wraps, which gives the same sequence on every run.
    state = state * 1103515245u + 12345u;
    std::string s = std::to_string(state % 50000);
    // The number has at most five digits and fits a slot; the suffix pushes it into the list of
    // long members.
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
  // 401 is prime, so i % 300 * 7 % 401 gives 300 distinct values and then repeats. Index 1 gives
  // "7", inserted beforehand, so it must not be reported.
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

TEST(SymbolSetTest, KeysCraftedToCollideUnderOneKeySpreadUnderAnother) {
  const SipKey attackedKey{1, 2};
  constexpr std::uint64_t kMask = (1u << 15) - 1;  // a table of 32768 slots
  std::vector<std::string> crafted;
  std::mt19937_64 random(7);
  while (crafted.size() < 2000) {
    std::string key(8, ' ');
    for (char& c : key) c = static_cast<char>('A' + random() % 26);
    // Keeps keys whose low 15 bits fall in 16 of 32768 values, about one in 2048, so some four
    // million are tried.
    if ((symbolHash(key, attackedKey) & kMask) < 16) crafted.push_back(key);
  }
  SymbolSet attacked(attackedKey);
  for (const std::string& key : crafted) {
    EXPECT_TRUE(attacked.insert(key)) << key;
    EXPECT_FALSE(attacked.insert(key)) << key;
  }
  EXPECT_EQ(attacked.size(), crafted.size());
  EXPECT_FALSE(attacked.contains("ABCDEFGH"));
  // The second set uses the run's own key, so its count varies; the bound below leaves room for
  // that.
  for (const SymbolSet& other : {SymbolSet(SipKey{3, 4}), SymbolSet()}) {
    std::set<std::uint64_t> buckets;
    for (const std::string& key : crafted) {
      buckets.insert(other.hash(key) & kMask);
    }
    // 2000 random keys in 32768 buckets fill about 1940 of them.
    EXPECT_GT(buckets.size(), 1800u);
  }
}

TEST(SymbolSetTest, LongSymbolsThatShareTheirHashBitsAreToldApart) {
  const SipKey key{0x1234, 0x5678};
  // The 24 bits in the slot, and the slot of 16 where a probe starts.
  const auto bits = [&key](const std::string& symbol) {
    const std::uint64_t hash = symbolHash(symbol, key);
    // Packs 24 hash bits above 4 slot bits. With 28 bits to match, a pair turns up after roughly
    // 20,000 symbols.
    return ((hash >> 40) << 4) | ((hash & 0xffffffff) >> 28);
  };
  std::map<std::uint64_t, std::string> seen;
  std::string first, second;
  for (int i = 0; second.empty(); ++i) {
    const std::string symbol = "LONGSYMBOL" + std::to_string(i);
    // emplace keeps an existing entry and returns it, so `at` leads to the earlier symbol with the
    // same bits.
    const auto [at, added] = seen.emplace(bits(symbol), symbol);
    if (!added) {
      first = at->second;
      second = symbol;
    }
  }
  SymbolSet set(key);
  EXPECT_TRUE(set.insert(first));
  // Asked before `second` goes in: a set that compared only the hash bits would answer true here.
  EXPECT_FALSE(set.contains(second)) << first << " " << second;
  EXPECT_TRUE(set.insert(second)) << first << " " << second;
  EXPECT_TRUE(set.contains(first));
  EXPECT_TRUE(set.contains(second));
  EXPECT_EQ(set.size(), 2u);
}


}  // namespace
