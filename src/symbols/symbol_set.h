// SymbolSet, a set of byte strings compared exactly (case and blanks
// count): the unique rule's seen set and the changes' sets. It keeps members
// of up to 7 bytes inside its table's slots (symbol_table.h) and longer ones
// in a list of its own, and answers membership in constant time. It files
// symbols by SipHash under a key drawn at random once per run (sip_hash.h),
// so that no symbols can be crafted to collide and every insert stays cheap
// whatever the input. Its table asks for huge pages once it is large
// (huge_page_allocator.h).
#ifndef SYMLIST_SYMBOLS_SYMBOL_SET_H_
#define SYMLIST_SYMBOLS_SYMBOL_SET_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "symbols/sip_hash.h"
#include "symbols/symbol_list.h"
#include "symbols/symbol_table.h"

class SymbolSet {
 public:
  // A set whose hash is keyed with this run's random key.
  SymbolSet() : SymbolSet(runSipKey()) {}
  // A set whose hash is keyed with `key`.
  explicit SymbolSet(const SipKey& key)
      : key_(key),
        longKeys_(std::make_unique<SymbolList>()),
        table_(LongKeys{longKeys_.get()}, key, 16, /*hugePages=*/true) {}

  // Adds `symbol` unless it is already a member. Returns true iff it was added.
  bool insert(std::string_view symbol) {
    return insert(tableKey(symbol, key_));
  }

  // Returns true iff `symbol` is a member.
  bool contains(std::string_view symbol) const {
    return table_.contains(tableKey(symbol, key_));
  }

  // Inserts keyAt(0), keyAt(1), ... keyAt(count - 1) in this order and calls
  // added(i) for each key that was not yet a member. Lookups are started a few
  // keys ahead, so that the cache misses of a big set overlap. With `padded`,
  // the 8 bytes at the start of each key may be read.
  template <bool padded = false, typename KeyAt, typename Added>
  void insertEach(std::size_t count, KeyAt keyAt, Added added);

  // The hash under which `symbol` is filed.
  std::uint64_t hash(std::string_view symbol) const {
    return symbolHash(symbol, key_);
  }

  // Starts loading the memory that a later insert of a symbol with this hash
  // will touch first, so that several lookups can wait for memory at once.
  void prefetch(std::uint64_t symbolHash) const { table_.prefetch(symbolHash); }

  // Makes room for `members` members in all without growing.
  void reserve(std::size_t members) { table_.reserve(members); }

  std::size_t size() const { return table_.size(); }
  bool empty() const { return size() == 0; }

 private:
  bool insert(const TableKey& key) {
    const auto index = static_cast<std::uint32_t>(longKeys_->size());
    if (!table_.insert(key, index)) return false;
    if (key.symbol.size() > 7) longKeys_->push_back(key.symbol);
    return true;
  }

  // Members of more than 7 bytes are kept in longKeys_, which stays where it
  // is when the set moves; the table refers to them by their place in it.
  struct LongKeys {
    const SymbolList* keys;
    std::string_view operator()(std::uint32_t i) const { return (*keys)[i]; }
  };

  SipKey key_;
  std::unique_ptr<SymbolList> longKeys_;
  SymbolTable<LongKeys> table_;
};

template <bool padded, typename KeyAt, typename Added>
void SymbolSet::insertEach(std::size_t count, KeyAt keyAt, Added added) {
  constexpr std::size_t kBatch = 256;  // keys hashed together
  constexpr std::size_t kAhead = 32;   // how far ahead a lookup starts
  TableKey keys[kBatch];
  for (std::size_t first = 0; first < count; first += kBatch) {
    const std::size_t n = count - first < kBatch ? count - first : kBatch;
    for (std::size_t i = 0; i < n; ++i) {
      keys[i] = tableKey<padded>(keyAt(first + i), key_);
      if (i < kAhead) prefetch(keys[i].hash);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) prefetch(keys[i + kAhead].hash);
      if (insert(keys[i])) added(first + i);
    }
  }
}

#endif  // SYMLIST_SYMBOLS_SYMBOL_SET_H_
