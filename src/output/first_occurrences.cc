#include "output/first_occurrences.h"

#include <stdexcept>
#include <string_view>

#include "support/beside.h"
#include "symbols/sip_hash.h"
#include "output/table_split.h"
#include "symbols/symbol_table.h"

namespace {

// A table slot names a long symbol by its list, in the top bits, and its
// place there.
constexpr unsigned kPlaceBits = 29;
constexpr std::uint32_t kPlaceMask = (std::uint32_t{1} << kPlaceBits) - 1;
static_assert(FirstOccurrences::kMaxLists <= std::size_t{1}
                                                 << (32 - kPlaceBits),
              "a slot names the list of a symbol in its top bits");

// Filing on one thread into both tables.
constexpr unsigned kBoth = 2;

struct Resolve {
  const SymbolList* lists;
  std::string_view operator()(std::uint32_t id) const {
    return lists[id >> kPlaceBits][id & kPlaceMask];
  }
};

// Calls visit(table, index, key) for the symbols of `list` that fall to
// table `thread` (to either with kBoth), in order, each prepared as a
// TableKey, after calling prefetch(table, hash) for a batch of them, so that
// the tables' cache misses overlap.
template <typename Prefetch, typename Visit>
void forEachOf(const SymbolList& list, unsigned thread, Prefetch prefetch,
               Visit visit) {
  constexpr std::size_t kBatch = 64;
  const SipKey& sipKey = runSipKey();
  std::uint32_t indexes[kBatch];
  TableKey keys[kBatch];
  unsigned tables[kBatch];
  std::size_t pending = 0;
  const auto drain = [&] {
    for (std::size_t i = 0; i < pending; ++i) {
      visit(tables[i], indexes[i], keys[i]);
    }
    pending = 0;
  };
  std::uint32_t index = 0;
  for (std::string_view symbol : list) {
    const unsigned table = tableOf(symbol);
    if (thread == kBoth || table == thread) {
      keys[pending] = tableKey<true>(symbol, sipKey);
      prefetch(table, keys[pending].hash);
      indexes[pending] = index;
      tables[pending] = table;
      if (++pending == kBatch) drain();
    }
    ++index;
  }
  drain();
}

}  // namespace

struct FirstOccurrences::Tables {
  Tables(Resolve resolve, std::size_t slots)
      // Sized up front and touched at random: huge pages pay here.
      : table{{{resolve, runSipKey(), slots, /*hugePages=*/true},
               {resolve, runSipKey(), slots, /*hugePages=*/true}}} {}

  std::array<SymbolTable<Resolve>, 2> table;

  void prefetch(unsigned t, std::uint64_t hash) const {
    table[t].prefetch(hash);
  }
};

FirstOccurrences::FirstOccurrences(std::span<const SymbolList> downloaded,
                                   std::size_t slots)
    : downloaded_(downloaded), slots_(slots) {
  if (downloaded.size() > kMaxLists) {
    throw std::length_error("more downloaded lists than a table can name");
  }
}

void FirstOccurrences::startOver() {
  tables_.reset();
  flags_ = WriteFlags();
}

FirstOccurrences::~FirstOccurrences() = default;

void FirstOccurrences::fileNext() {
  const std::size_t list = filed();
  if (!tables_) {
    // Room for as many symbols a list as this one holds: only an uneven
    // split, few repeats or lists of other sizes make a table grow.
    const std::size_t expected = downloaded_[list].size() * downloaded_.size();
    tables_ = std::make_unique<Tables>(
        Resolve{downloaded_.data()},
        slots_ != 0 ? slots_ : tableSlots(expected));
  }
  flags_.downloaded.emplace_back(downloaded_[list].size(), 0);
  file(list, kBoth);
}

void FirstOccurrences::file(std::size_t list, unsigned thread) {
  const SymbolList& symbols = downloaded_[list];
  if (symbols.size() > kPlaceMask) {
    throw TooManySymbols("a downloaded list of 2^29 symbols or more");
  }
  const auto base = static_cast<std::uint32_t>(list << kPlaceBits);
  std::vector<std::uint8_t>& write = flags_.downloaded[list];
  Tables& tables = *tables_;
  forEachOf(
      symbols, thread,
      [&tables](unsigned t, std::uint64_t hash) { tables.prefetch(t, hash); },
      [&](unsigned t, std::uint32_t i, const TableKey& key) {
        if (tables.table[t].insert(key, base | i)) write[i] = 1;
      });
}

WriteFlags FirstOccurrences::finish(const SymbolList& fromFiles) {
  const std::size_t first = filed();
  std::size_t total = 0;
  for (const SymbolList& list : downloaded_) total += list.size();
  // The flags of the file symbols are found by a 32-bit index.
  if (total + fromFiles.size() >= UINT32_MAX) {
    throw TooManySymbols("more than 4 billion symbols");
  }
  if (total == 0) {  // nothing to file, and nothing a file symbol can equal
    for (std::size_t list = first; list < downloaded_.size(); ++list) {
      flags_.downloaded.emplace_back();
    }
    flags_.files.assign(fromFiles.size(), 1);
    return std::move(flags_);
  }
  if (!tables_) {
    tables_ = std::make_unique<Tables>(
        Resolve{downloaded_.data()},
        slots_ != 0 ? slots_ : tableSlots(total));
  }
  // Every flag has its place before the two threads write to them, each
  // to bytes of its own.
  for (std::size_t list = first; list < downloaded_.size(); ++list) {
    flags_.downloaded.emplace_back(downloaded_[list].size(), 0);
  }
  flags_.files.assign(fromFiles.size(), 0);
  Tables& tables = *tables_;
  const auto work = [&](unsigned thread) {
    for (std::size_t list = first; list < downloaded_.size(); ++list) {
      file(list, thread);
    }
    forEachOf(
        fromFiles, thread,
        [&tables](unsigned t, std::uint64_t hash) { tables.prefetch(t, hash); },
        [&](unsigned t, std::uint32_t i, const TableKey& key) {
          if (!tables.table[t].contains(key)) flags_.files[i] = 1;
        });
  };
  Beside<void> other([&work] { work(1); });
  work(0);
  other.wait();
  return std::move(flags_);
}
