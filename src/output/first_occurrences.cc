#include "output/first_occurrences.h"

#include <exception>
#include <string_view>
#include <thread>

#include "support/huge_page_allocator.h"

namespace {

// The symbols of several lists as one sequence.
class Sequence {
 public:
  explicit Sequence(const std::vector<const SymbolList*>& lists)
      : lists_(lists) {
    for (const SymbolList* list : lists) size_ += list->size();
  }
  std::size_t size() const { return size_; }

  // Calls visit(index, symbol) for every symbol in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    std::size_t index = 0;
    for (const SymbolList* list : lists_) {
      for (std::string_view symbol : *list) visit(index++, symbol);
    }
  }

  // REQUIRES: index < size().
  std::string_view operator[](std::size_t index) const {
    for (const SymbolList* list : lists_) {
      if (index < list->size()) return (*list)[index];
      index -= list->size();
    }
    return {};
  }

 private:
  const std::vector<const SymbolList*>& lists_;
  std::size_t size_ = 0;
};

// An open-addressing table of kept symbols, one 64-bit word a slot:
//  - 0: free;
//  - a symbol of up to 7 bytes, whole: its bytes above a low byte of
//    0x80 | length, so that two such words are equal iff the symbols are;
//  - a longer symbol: the index of its first occurrence in the high half,
//    24 bits of its hash and a low byte of 1. A word equal in its low half
//    is confirmed against the symbol's bytes in the lists.
// Slots are picked by multiplying the hash into the table's size, which need
// not be a power of two.
class Shard {
 public:
  Shard(const Sequence& symbols, std::size_t slots) : symbols_(symbols) {
    slots_.assign(slots, kFree);
  }

  // Returns true iff `symbol`, at `index`, was not in the table yet.
  bool insert(std::string_view symbol, std::uint64_t hash,
              std::uint32_t index) {
    if (size_ * 10 >= slots_.size() * 8) grow();
    const std::uint64_t word = wordOf(symbol, hash, index);
    const bool whole = symbol.size() <= kWhole;
    for (std::size_t i = home(hash);; i = next(i)) {
      const std::uint64_t slot = slots_[i];
      if (slot == kFree) {
        slots_[i] = word;
        ++size_;
        return true;
      }
      if (whole ? slot == word
                : static_cast<std::uint32_t>(slot) ==
                          static_cast<std::uint32_t>(word) &&
                      symbols_[slot >> 32] == symbol) {
        return false;
      }
    }
  }

  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots_[home(hash)]);
  }

 private:
  static constexpr std::uint64_t kFree = 0;
  static constexpr std::size_t kWhole = 7;

  static std::uint64_t wordOf(std::string_view symbol, std::uint64_t hash,
                              std::uint32_t index) {
    if (symbol.size() > kWhole) {
      return (std::uint64_t{index} << 32) | ((hash >> 40) << 8) | 1;
    }
    return (packShort(symbol.data(), symbol.size()) << 8) | 0x80 |
           symbol.size();
  }

  // The symbol that `slot` holds, for the hash that places it.
  std::string_view symbolOf(const std::uint64_t& slot, char (&bytes)[8]) const {
    if ((slot & 0x80) == 0) return symbols_[slot >> 32];
    const std::size_t length = slot & 0x7f;
    for (std::size_t i = 0; i < length; ++i) {
      bytes[i] = static_cast<char>(slot >> (8 * i + 8));
    }
    return std::string_view(bytes, length);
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

  // Doubles the table. The home of a slot needs the symbol's whole hash,
  // so it is computed again from the symbol.
  void grow() {
    std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, kFree);
    char bytes[8];
    for (const std::uint64_t slot : old) {
      if (slot == kFree) continue;
      std::size_t i =
          home(symbolHash(symbolOf(slot, bytes), runSipKey()));
      while (slots_[i] != kFree) i = next(i);
      slots_[i] = slot;
    }
  }

  const Sequence& symbols_;
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> slots_;
  std::size_t size_ = 0;
};

// Marks in `first` the first occurrences of the symbols whose hash has the
// shard bit `shard`.
void markShard(const Sequence& symbols, unsigned shard, std::size_t slots,
               std::vector<std::uint8_t>& first) {
  Shard table(symbols, slots);
  const SipKey& key = runSipKey();
  constexpr std::size_t kBatch = 64;  // lookups started ahead of time
  std::uint64_t hashes[kBatch];
  std::uint32_t indexes[kBatch];
  std::string_view keys[kBatch];
  std::size_t pending = 0;
  const auto drain = [&] {
    for (std::size_t i = 0; i < pending; ++i) {
      if (table.insert(keys[i], hashes[i], indexes[i])) first[indexes[i]] = 1;
    }
    pending = 0;
  };
  symbols.forEach([&](std::size_t index, std::string_view symbol) {
    const std::uint64_t hash = symbolHash(symbol, key);
    if ((hash >> 63) != shard) return;
    table.prefetch(hash);
    hashes[pending] = hash;
    indexes[pending] = static_cast<std::uint32_t>(index);
    keys[pending] = symbol;
    if (++pending == kBatch) drain();
  });
  drain();
}

}  // namespace

std::vector<std::uint8_t> firstOccurrences(
    const std::vector<const SymbolList*>& lists, std::size_t slots) {
  const Sequence symbols(lists);
  // Room for every symbol, half in each shard, at a load of 0.8: only
  // an uneven split makes a table grow.
  if (slots == 0) slots = symbols.size() / 2 + symbols.size() / 8 + 16;
  std::vector<std::uint8_t> first(symbols.size(), 0);
  // The shards write to different bytes of `first`.
  std::exception_ptr failure;
  std::thread other([&] {
    try {
      markShard(symbols, 1, slots, first);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  try {
    markShard(symbols, 0, slots, first);
  } catch (...) {
    other.join();
    throw;
  }
  other.join();
  if (failure) std::rethrow_exception(failure);
  return first;
}
