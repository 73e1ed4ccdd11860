// SymbolTable is the hash table under both duplicate rules: an open-addressing
// table of byte strings, one 64-bit word a slot, that keeps no copy of the
// strings it files:
//  - 0: a free slot;
//  - a string of up to 7 bytes, whole: its bytes above a low byte of
//    0x80 | length, so that two such words are equal iff the strings are;
//  - a longer string: its index (given by the caller) in the high half, 24
//    bits of its hash and a low byte of 1. A word equal in its low half is
//    confirmed against the string that `resolve(index)` gives.
// Slots are picked by multiplying the low 32 bits of the hash into the
// table's size, which need not be a power of two; runs are probed linearly.
// The caller prepares each string once as a TableKey (its hash, symbolHash
// under the table's key, and its packed bytes), ahead of time, so that
// lookups can be prefetched; the table hashes again only to grow.
//
// Why not absl::flat_hash_set: compared on the keys each table really
// handles, against an absl::flat_hash_set of 32-bit indexes into the same
// arena of symbols, with a transparent hash and equality (no allocation per
// key), the same SipHash computed once per key and the same prefetching
// (bench/micro_bench.cc, medians of 5 on the big workload, 2026-12-17):
//  - the unique rule, 5 million lower-cased file tokens filed from an empty
//    set: 137 ms against 443 ms (BM_UniqueRuleSet_HandWritten and
//    BM_UniqueRuleSet_Abseil), 3.2 times as fast;
//  - the write step, 3 million downloaded symbols filed and 1.4 million
//    file symbols looked up, in its two tables, each sized up front for
//    its half: 190 ms against 288 ms (BM_WriteStepTable_HandWritten/1 and
//    BM_WriteStepTable_Abseil), 1.5 times as fast.
// Most of the difference is that a short symbol is compared in its slot,
// where absl's set must follow an index into the arena.
#ifndef SYMLIST_SYMBOLS_SYMBOL_TABLE_H_
#define SYMLIST_SYMBOLS_SYMBOL_TABLE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "symbols/huge_page_allocator.h"
#include "symbols/sip_hash.h"

// A string prepared for a table.
struct TableKey {
  std::string_view symbol;
  std::uint64_t hash;    // symbolHash(symbol, key)
  std::uint64_t packed;  // packShort(symbol) when it has up to 7 bytes
};

// Prepares `symbol` for a table whose hashes are keyed with `key`. With
// `padded`, a short symbol is packed without a branch on its length.
// REQUIRES (with `padded`): the 8 bytes at symbol.data() may be read, as
// they may for any symbol read from a SymbolList.
template <bool padded = false>
TableKey tableKey(std::string_view symbol, const SipKey& key) {
  if (symbol.size() > 7) return {symbol, symbolHash(symbol, key), 0};
  const std::uint64_t packed =
      padded ? packShortPadded(symbol.data(), symbol.size())
             : packShort(symbol.data(), symbol.size());
  return {symbol, symbolHashPacked(packed, symbol.size(), key), packed};
}

template <typename Resolve>
class SymbolTable {
 public:
  // A table of `slots` slots (at least one) whose long strings are read
  // through `resolve`, a callable from an index to a std::string_view, and
  // whose hashes are symbolHash under `key`; with `hugePages`, its memory is
  // marked for transparent huge pages (see huge_page_allocator.h).
  SymbolTable(Resolve resolve, const SipKey& key, std::size_t slots,
              bool hugePages = false)
      : resolve_(resolve), key_(key), hugePages_(hugePages) {
    slots_ = newSlots(slots == 0 ? 1 : slots);
  }

  // Files the string of `key`, whose index is `index`, unless an equal
  // string is filed. Returns true iff it was added.
  bool insert(const TableKey& key, std::uint32_t index) {
    if ((size_ + 1) * 5 > slots_.size() * 4) grow();
    const std::uint64_t word = wordOf(key, index);
    std::uint64_t& slot = slots_[find(key, word)];
    if (slot != kFree) return false;
    slot = word;
    ++size_;
    return true;
  }

  // Makes room for `members` strings in all without growing.
  void reserve(std::size_t members) {
    std::size_t slots = slots_.size();
    while (members * 5 > slots * 4) slots *= 2;
    if (slots != slots_.size()) growTo(slots);
  }

  // Returns true iff a string equal to that of `key` is filed.
  bool contains(const TableKey& key) const {
    return slots_[find(key, wordOf(key, 0))] != kFree;
  }

  // Starts loading the slot where a lookup of this hash begins.
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots_[home(hash)]);
  }

  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint64_t kFree = 0;
  static constexpr std::size_t kWhole = 7;

  static std::uint64_t wordOf(const TableKey& key, std::uint32_t index) {
    if (key.symbol.size() > kWhole) {
      return (std::uint64_t{index} << 32) | ((key.hash >> 40) << 8) | 1;
    }
    return (key.packed << 8) | 0x80 | key.symbol.size();
  }

  // The slot that holds the string of `key`, whose slot word would be
  // `word`, or the free slot where it belongs.
  std::size_t find(const TableKey& key, std::uint64_t word) const {
    const bool whole = key.symbol.size() <= kWhole;
    for (std::size_t i = home(key.hash);; i = next(i)) {
      const std::uint64_t slot = slots_[i];
      if (slot == kFree ||
          (whole ? slot == word : sameLong(slot, word, key.symbol))) {
        return i;
      }
    }
  }

  bool sameLong(std::uint64_t slot, std::uint64_t word,
                std::string_view symbol) const {
    return static_cast<std::uint32_t>(slot) ==
               static_cast<std::uint32_t>(word) &&
           resolve_(static_cast<std::uint32_t>(slot >> 32)) == symbol;
  }

  // The hash of the string that `slot` holds.
  std::uint64_t hashOf(std::uint64_t slot) const {
    if ((slot & 0x80) == 0) {
      return symbolHash(resolve_(static_cast<std::uint32_t>(slot >> 32)), key_);
    }
    return symbolHashPacked(slot >> 8, slot & 0x7f, key_);
  }

  struct Slots {
    struct Free {
      void operator()(std::uint64_t* block) const { freeLarge(block); }
    };
    std::unique_ptr<std::uint64_t[], Free> block;
    std::size_t count = 0;

    std::size_t size() const { return count; }
    std::uint64_t& operator[](std::size_t i) { return block[i]; }
    const std::uint64_t& operator[](std::size_t i) const { return block[i]; }
  };

  // `count` free slots.
  Slots newSlots(std::size_t count) const {
    Slots slots;
    slots.block.reset(static_cast<std::uint64_t*>(
        allocateLarge(count * sizeof(std::uint64_t), hugePages_)));
    slots.count = count;
    std::fill_n(slots.block.get(), count, kFree);
    return slots;
  }

  std::size_t home(std::uint64_t hash) const {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) *
         slots_.size()) >>
        32);
  }

  std::size_t next(std::size_t i) const {
    return i + 1 == slots_.size() ? 0 : i + 1;
  }

  // Doubles the table.
  void grow() { growTo(slots_.size() * 2); }

  // Moves the strings to a table of `slots` slots. A slot's home needs its
  // string's whole hash, so it is computed again from the string.
  void growTo(std::size_t slots) {
    const Slots old = std::exchange(slots_, newSlots(slots));
    for (std::size_t j = 0; j < old.size(); ++j) {
      const std::uint64_t slot = old[j];
      if (slot == kFree) continue;
      std::size_t i = home(hashOf(slot));
      while (slots_[i] != kFree) i = next(i);
      slots_[i] = slot;
    }
  }

  Resolve resolve_;
  SipKey key_;
  bool hugePages_;
  Slots slots_;
  std::size_t size_ = 0;
};

#endif  // SYMLIST_SYMBOLS_SYMBOL_TABLE_H_
