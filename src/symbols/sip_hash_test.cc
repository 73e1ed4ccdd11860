#include "symbols/sip_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "symbols/symbol_table.h"
#include "workload.h"

namespace {

// The reference vectors of the SipHash paper (SipHash-2-4, key 00 01 .. 0f,
// message 00 01 .. of the given length); SipHash-1-3 is the same code with
// fewer rounds.
TEST(SipHashTest, MatchesThePapersVectors) {
  const SipKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  static const struct {
    std::size_t length;
    std::uint64_t want;
  } kCases[] = {
      {0, 0x726fdb47dd0e0e31ull},  {7, 0xab0200f58b01d137ull},
      {8, 0x93f5f5799a932462ull},  {15, 0xa129ca6149be45e5ull},
      {16, 0x3f2acc7f57c29bdbull},
  };
  for (const auto& c : kCases) {
    std::string message;
    for (std::size_t i = 0; i < c.length; ++i) {
      message += static_cast<char>(i);
    }
    EXPECT_EQ((sipHash<2, 4>(key, message)), c.want) << c.length;
  }
}

// The one-block form for short symbols is the same function.
TEST(SipHashTest, ShortSymbolsHashAsTheGeneralForm) {
  const SipKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  const std::string bytes =
      "\x01\xff"
      "ABCDEFGH";
  for (std::size_t n = 0; n <= 7; ++n) {
    const std::string_view symbol(bytes.data(), n);
    EXPECT_EQ(symbolHash(symbol, key), (sipHash<1, 3>(key, symbol))) << n;
    EXPECT_EQ(packShortPadded(symbol.data(), n), packShort(symbol.data(), n))
        << n;
  }
}

TEST(SipHashTest, PackShortPutsByteIAtBits8i) {
  const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  static const std::uint64_t kWant[] = {0,
                                        0x01,
                                        0x0201,
                                        0x030201,
                                        0x04030201,
                                        0x0504030201,
                                        0x060504030201,
                                        0x07060504030201,
                                        0x0807060504030201};
  for (std::size_t n = 0; n <= 8; ++n) {
    EXPECT_EQ(packShort(bytes, n), kWant[n]) << n;
  }
}

// The mixing hash that the duplicate sets used before: a word is mixed in by
// XOR, a multiplication and a shift. Kept here as the target of the attack
// that craftedSymbols builds.
std::uint64_t mixingHash(std::string_view symbol, std::uint64_t seed) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = (seed ^ symbol.size()) * kMul;
  h ^= h >> 29;
  const auto mix = [&h](std::uint64_t w) {
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  };
  const char* p = symbol.data();
  std::size_t n = symbol.size();
  for (; n > 8; p += 8, n -= 8) mix(packShort(p, 8));
  mix(packShort(p, n));
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

TEST(SipHashTest, SymbolsCraftedAgainstAMixingHashDoNotCollide) {
  const std::vector<std::string> crafted = craftedSymbols(12);
  ASSERT_EQ(crafted.size(), 4096u);
  // The attack holds: all of them share one hash under the mixing hash,
  // whatever its seed.
  for (std::uint64_t seed : {1ull, 0x5eedull}) {
    std::set<std::uint64_t> hashes;
    for (const std::string& s : crafted) hashes.insert(mixingHash(s, seed));
    ASSERT_EQ(hashes.size(), 1u) << seed;
  }
  // symlist's hash, under a fixed key and the run's: 4096 hashes that
  // spread over a table like random ones (4096 keys in 32768 buckets fill
  // about 3850 of them), as the tables prepare them.
  for (const SipKey& key : {SipKey{1, 2}, runSipKey()}) {
    std::set<std::uint64_t> hashes, buckets;
    for (const std::string& s : crafted) {
      const std::uint64_t hash = tableKey(s, key).hash;
      hashes.insert(hash);
      buckets.insert(hash & 32767);
    }
    EXPECT_EQ(hashes.size(), crafted.size());
    EXPECT_GT(buckets.size(), 3700u);
  }
}

// The run's key is 128 secret bits: two words drawn apart, neither of them
// zero (a second word that repeats the first leaves 64).
TEST(SipHashTest, TheRunsKeyHasTwoWordsOfItsOwn) {
  const SipKey& key = runSipKey();
  EXPECT_NE(key.k0, key.k1);
  EXPECT_NE(key.k0, 0u);
  EXPECT_NE(key.k1, 0u);
}

}  // namespace
