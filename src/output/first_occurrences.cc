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

// An open-addressing table of kept symbols: a hash tag and the index of the
// symbol in the sequence. Slots are picked by multiplying the hash into the
// table's size, which need not be a power of two.
class Shard {
 public:
  Shard(const Sequence& symbols, std::size_t expected)
      : symbols_(symbols) {
    resize(expected + expected / 4 + 16);
  }

  // Returns true iff `symbol`, at `index`, was not in the table yet.
  bool insert(std::string_view symbol, std::uint64_t hash, std::uint32_t index) {
    if (size_ * 10 >= slots_.size() * 8) grow();
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = home(hash);; i = i + 1 == slots_.size() ? 0 : i + 1) {
      Slot& slot = slots_[i];
      if (slot.index == kEmpty) {
        slot = {tag, index};
        ++size_;
        return true;
      }
      if (slot.tag == tag && symbols_[slot.index] == symbol) return false;
    }
  }

  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots_[home(hash)]);
  }

 private:
  struct Slot {
    std::uint32_t tag;
    std::uint32_t index;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t home(std::uint64_t hash) const {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) *
         slots_.size()) >>
        32);
  }

  void resize(std::size_t slots) {
    slots_.assign(slots, Slot{0, kEmpty});
  }

  // Doubles the table. The home of a slot needs the symbol's whole hash,
  // so it is computed again from the symbol.
  void grow() {
    std::vector<Slot, HugePageAllocator<Slot>> old;
    old.swap(slots_);
    resize(old.size() * 2);
    for (const Slot& slot : old) {
      if (slot.index == kEmpty) continue;
      std::size_t i =
          home(SymbolSet::hash(symbols_[slot.index], SymbolSet::runSeed()));
      while (slots_[i].index != kEmpty) i = i + 1 == slots_.size() ? 0 : i + 1;
      slots_[i] = slot;
    }
  }

  const Sequence& symbols_;
  std::vector<Slot, HugePageAllocator<Slot>> slots_;
  std::size_t size_ = 0;
};

// Marks in `first` the first occurrences of the symbols whose hash has the
// shard bit `shard`.
void markShard(const Sequence& symbols, unsigned shard,
               std::vector<std::uint8_t>& first) {
  Shard table(symbols, symbols.size() / 2);
  const std::uint64_t seed = SymbolSet::runSeed();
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
    const std::uint64_t hash = SymbolSet::hash(symbol, seed);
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
    const std::vector<const SymbolList*>& lists) {
  const Sequence symbols(lists);
  std::vector<std::uint8_t> first(symbols.size(), 0);
  // The shards write to different bytes of `first`.
  std::exception_ptr failure;
  std::thread other([&] {
    try {
      markShard(symbols, 1, first);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  try {
    markShard(symbols, 0, first);
  } catch (...) {
    other.join();
    throw;
  }
  other.join();
  if (failure) std::rethrow_exception(failure);
  return first;
}
