#include "output/first_occurrences.h"

#include <string_view>

#include "support/beside.h"
#include "symbols/sip_hash.h"
#include "symbols/symbol_table.h"

// A bit of a cheap mix of the first and last bytes and the length.
unsigned threadOf(std::string_view symbol) {
  const std::size_t n = symbol.size();
  std::uint64_t x = n;
  if (n <= 7) {
    x ^= packShortPadded(symbol.data(), n);
  } else {
    x ^= packShort(symbol.data(), 8) ^
         packShort(symbol.data() + n - 8, 8) * 0xBF58476D1CE4E5B9ull;
  }
  return static_cast<unsigned>((x * 0x9E3779B97F4A7C15ull) >> 63);
}

namespace {

// Calls visit(index, key) for the symbols of `list` that fall to `thread`,
// in order, each prepared as a TableKey, after calling prefetch(hash) for a
// batch of them, so that the tables' cache misses overlap.
template <typename Prefetch, typename Visit>
void forEachOfThread(const SymbolList& list, unsigned thread, Prefetch prefetch,
                     Visit visit) {
  constexpr std::size_t kBatch = 64;
  const SipKey& sipKey = runSipKey();
  std::uint32_t indexes[kBatch];
  TableKey keys[kBatch];
  std::size_t pending = 0;
  const auto drain = [&] {
    for (std::size_t i = 0; i < pending; ++i) visit(indexes[i], keys[i]);
    pending = 0;
  };
  std::uint32_t index = 0;
  for (std::string_view symbol : list) {
    if (threadOf(symbol) == thread) {
      keys[pending] = tableKey<true>(symbol, sipKey);
      prefetch(keys[pending].hash);
      indexes[pending] = index;
      if (++pending == kBatch) drain();
    }
    ++index;
  }
  drain();
}

// Marks in `write` the symbols that fall to `thread`.
void markThread(const SymbolList& downloaded, const SymbolList& fromFiles,
                unsigned thread, std::size_t slots,
                std::vector<std::uint8_t>& write) {
  const auto resolve = [&downloaded](std::uint32_t i) { return downloaded[i]; };
  // Sized up front and touched at random: huge pages pay here.
  SymbolTable<decltype(resolve)> table(resolve, runSipKey(), slots,
                                       /*hugePages=*/true);
  const auto prefetch = [&table](std::uint64_t hash) { table.prefetch(hash); };
  forEachOfThread(downloaded, thread, prefetch,
                  [&](std::uint32_t i, const TableKey& key) {
                    if (table.insert(key, i)) write[i] = 1;
                  });
  const std::size_t base = downloaded.size();
  forEachOfThread(fromFiles, thread, prefetch,
                  [&](std::uint32_t i, const TableKey& key) {
                    if (!table.contains(key)) write[base + i] = 1;
                  });
}

}  // namespace

std::vector<std::uint8_t> symbolsToWrite(const SymbolList& downloaded,
                                         const DistinctSymbols& distinct,
                                         std::size_t slots) {
  const SymbolList& fromFiles = distinct.list();
  // Room for half the downloaded symbols at a load of 0.8: only an uneven
  // split or few repeats make a table grow.
  if (slots == 0) slots = downloaded.size() / 2 + downloaded.size() / 8 + 16;
  std::vector<std::uint8_t> write(downloaded.size() + fromFiles.size(), 0);
  // The two halves write to different bytes of `write`.
  Beside<void> other(
      [&] { markThread(downloaded, fromFiles, 1, slots, write); });
  markThread(downloaded, fromFiles, 0, slots, write);
  other.wait();
  return write;
}
