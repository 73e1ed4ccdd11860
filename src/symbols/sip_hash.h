// SipHash, the keyed hash of the duplicate sets (Aumasson and Bernstein,
// "SipHash: a fast short-input PRF", 2012).
//
// Why a keyed hash built for it: every hash table here files symbols that
// come from outside, a symbols file or a listing server. With a fast mixing
// hash, symbols can be crafted to collide whatever its seed (a fixed
// difference in one word that the next word cancels), and then every insert
// walks one long probe run: the run turns quadratic. SipHash with a secret
// 128-bit key drawn from the system for each run leaves an attacker no such
// difference to use, so crafted symbols spread like any others. The 1-3
// variant (one round a word, three to finish) is the one hash tables use.
// It hashes the unique rule's keys, most of one to five letters, in 12 ns
// each (BM_SymbolHash in bench/micro_bench.cc: 5 million in 60 ms), and
// symbols crafted against a mixing hash take no longer than random ones:
// 14.6 ms against 15.1 ms through the unique rule, 1.51 ms against 1.57 ms
// of CPU through the write step (BM_HostileFileUniqueRule and
// BM_HostileWriteStepRule, medians of 5, 2026-12-16).
#ifndef SYMLIST_SYMBOLS_SIP_HASH_H_
#define SYMLIST_SYMBOLS_SIP_HASH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A 128-bit key.
struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

// A key drawn once per process from the system's random source.
const SipKey& runSipKey();

namespace sip_internal {

inline std::uint64_t load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap64(w);
  }
  return w;
}

template <typename Word>
std::uint64_t packPair(const char* p, std::size_t n) {
  Word first, last;
  std::memcpy(&first, p, sizeof(Word));
  std::memcpy(&last, p + n - sizeof(Word), sizeof(Word));
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(Word) == 4) {
      first = __builtin_bswap32(first);
      last = __builtin_bswap32(last);
    } else {
      first = __builtin_bswap16(first);
      last = __builtin_bswap16(last);
    }
  }
  return first | (std::uint64_t{last} << (8 * (n - sizeof(Word))));
}

struct State {
  std::uint64_t v0, v1, v2, v3;

  explicit State(const SipKey& key)
      : v0(key.k0 ^ 0x736f6d6570736575ull),
        v1(key.k1 ^ 0x646f72616e646f6dull),
        v2(key.k0 ^ 0x6c7967656e657261ull),
        v3(key.k1 ^ 0x7465646279746573ull) {}

  // Takes in the message word `m` with `kRounds` rounds.
  template <int kRounds>
  void absorb(std::uint64_t m) {
    v3 ^= m;
    for (int i = 0; i < kRounds; ++i) round();
    v0 ^= m;
  }

  // The hash, after `kRounds` rounds.
  template <int kRounds>
  std::uint64_t finish() {
    v2 ^= 0xff;
    for (int i = 0; i < kRounds; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
  }

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

}  // namespace sip_internal

// The `n` <= 8 bytes at `p` as a word holding byte i at bits 8i to 8i+7,
// zero-padded. Fixed-size loads, overlapping where `n` is not a power of
// two, avoid a call to memcpy.
inline std::uint64_t packShort(const char* p, std::size_t n) {
  using sip_internal::packPair;
  if (n == 8) return sip_internal::load64(p);
  if (n >= 4) return packPair<std::uint32_t>(p, n);
  if (n >= 2) return packPair<std::uint16_t>(p, n);
  return n == 1 ? static_cast<unsigned char>(*p) : 0;
}

// packShort for `n` <= 7 by one load of 8 bytes and a mask, without a branch
// on the length. REQUIRES: the 8 bytes at `p` may be read.
inline std::uint64_t packShortPadded(const char* p, std::size_t n) {
  return sip_internal::load64(p) & ((std::uint64_t{1} << (8 * n)) - 1);
}

// SipHash-c-d of `data` under `key`: `kCompression` rounds a word and
// `kFinal` rounds at the end.
template <int kCompression, int kFinal>
[[gnu::always_inline]] inline std::uint64_t sipHash(const SipKey& key,
                                                    std::string_view data) {
  sip_internal::State s(key);
  const char* p = data.data();
  std::size_t n = data.size();
  for (; n >= 8; p += 8, n -= 8) {
    s.absorb<kCompression>(sip_internal::load64(p));
  }
  s.absorb<kCompression>(packShort(p, n) |
                         (std::uint64_t{data.size() & 0xff} << 56));
  return s.finish<kFinal>();
}

// SipHash-1-3 of a message of `n` <= 7 bytes given as packShort gives them:
// a message of one block.
inline std::uint64_t symbolHashPacked(std::uint64_t packed, std::size_t n,
                                      const SipKey& key) {
  sip_internal::State s(key);
  s.absorb<1>(packed | (std::uint64_t{n} << 56));
  return s.finish<3>();
}

// The hash of the duplicate sets: SipHash-1-3.
inline std::uint64_t symbolHash(std::string_view symbol, const SipKey& key) {
  if (symbol.size() <= 7) {
    return symbolHashPacked(packShort(symbol.data(), symbol.size()),
                            symbol.size(), key);
  }
  return sipHash<1, 3>(key, symbol);
}

#endif  // SYMLIST_SYMBOLS_SIP_HASH_H_
