// Micro-benchmarks of the three hot paths on the workload "big": the listing
// scan (beside a plain Boost.Regex loop and a memchr line count, the limit of
// any scan), the symbols file parse with the unique rule on, and the write
// step with duplicates dropped; the symbol directory scan on the real
// snapshot in tests/data with and without --types and --rewrite cqs; and the
// command line with many file names.
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/regex.hpp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/cmd_line.h"
#include "output/first_occurrences.h"
#include "output/table_split.h"
#include "output/write_step.h"
#include "sources/directory_scanner.h"
#include "sources/file_symbols_parser.h"
#include "sources/listing_scanner.h"
#include "sources/sec_tickers.h"
#include "sources/symbols_file_tokens.h"
#include "support/heap.h"
#include "support/text.h"
#include "symbols/sip_hash.h"
#include "symbols/symbol_table.h"
#include "workload.h"

namespace {

constexpr std::size_t kRows = 1'000'000;

const std::string& listing() {
  static const std::string text = generateListing(kRows, 1);
  return text;
}

const std::string& symbolsFile() {
  static const std::string text = generateSymbolsFile(kRows, 4);
  return text;
}

void BM_ParseListing(benchmark::State& state) {
  const std::string& text = listing();
  std::size_t symbols = 0;
  for (auto _ : state) {
    SymbolList list;
    parseListing(text, true, list);
    symbols = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_ParseListing)->Unit(benchmark::kMillisecond);

// As a download feeds it: pieces of 512 KiB copied into one receive buffer
// first, as curl hands them over, so that the scan reads from the cache.
void BM_ScanListingPieces(benchmark::State& state) {
  const std::string& text = listing();
  constexpr std::size_t kPiece = 512 * 1024;
  std::vector<char> buffer(kPiece);
  std::size_t symbols = 0;
  for (auto _ : state) {
    SymbolList list;
    ListingScanner scanner({}, list);
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      const std::size_t n = std::min(kPiece, text.size() - at);
      std::memcpy(buffer.data(), text.data() + at, n);
      scanner.feed(std::string_view(buffer.data(), n));
    }
    symbols = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_ScanListingPieces)->Unit(benchmark::kMillisecond);

void BM_BoostRegexLoop(benchmark::State& state) {
  const std::string& text = listing();
  static const boost::regex row("^\"[^\"]*\",\"([^\"]*)\"");
  std::size_t symbols = 0;
  for (auto _ : state) {
    SymbolList list;
    auto start = text.begin();
    boost::match_results<std::string::const_iterator> m;
    auto flags = boost::match_default;
    while (boost::regex_search(start, text.end(), m, row, flags)) {
      list.push_back(std::string_view(&*m[1].first, m[1].length()));
      start = m[0].second;
      flags =
          boost::match_default | boost::match_prev_avail | boost::match_not_bob;
    }
    symbols = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_BoostRegexLoop)->Unit(benchmark::kMillisecond);

void BM_MemchrLineCount(benchmark::State& state) {
  const std::string& text = listing();
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* lf =
               std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(lf) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemchrLineCount)->Unit(benchmark::kMillisecond);

// Feeds `text` to `parser` in the 64 KiB blocks that a file read gives.
void feedInBlocks(FileSymbolsParser& parser, std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += 1 << 16) {
    parser.feed(text.substr(at, 1 << 16));
  }
  parser.endOfFile();
}

void BM_ParseSymbolsFile(benchmark::State& state) {
  const std::string& text = symbolsFile();
  std::size_t symbols = 0;
  for (auto _ : state) {
    FileSymbolsParser parser(true, nullptr);
    feedInBlocks(parser, text);
    symbols = parser.takeSymbols()->size();
  }
  state.counters["symbols"] = static_cast<double>(symbols);
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
  // Items are tokens read: five a line.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows * 5));
}
BENCHMARK(BM_ParseSymbolsFile)->Unit(benchmark::kMillisecond);

// The two splitters of symbols files on the same whole lines: 16 bytes a
// step (0), and a byte at a time as pieces cut anywhere are (1).
void BM_SplitSymbolsFile(benchmark::State& state) {
  const std::string& text = symbolsFile();
  std::vector<std::string_view> tokens;
  tokens.reserve(kRows * 5);
  for (auto _ : state) {
    tokens.clear();
    if (state.range(0) == 0) {
      splitWholeLines(text, tokens);
    } else {
      TokenScan scan;
      scanTokens(text, true, scan, tokens);
    }
    benchmark::DoNotOptimize(tokens.data());
  }
  state.counters["tokens"] = static_cast<double>(tokens.size());
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(state.range(0) == 0 ? "16 bytes a step" : "a byte a step");
}
BENCHMARK(BM_SplitSymbolsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteStep(benchmark::State& state) {
  // Three listings' worth of downloaded symbols and the file symbols.
  SymbolList downloaded;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    parseListing(generateListing(kRows, seed), true, downloaded);
  }
  FileSymbolsParser parser(true, nullptr);
  feedInBlocks(parser, symbolsFile());
  const FileSymbols fromFiles = parser.takeFileSymbols();
  const std::size_t symbols = downloaded.size() + listOf(fromFiles).size();
  const std::string path = "/tmp/symlist-bench-out.txt";
  const std::span<const SymbolList> lists(&downloaded, 1);
  for (auto _ : state) {
    DuplicateRule rule(lists);
    writeSymbolsFile(path, lists, fromFiles, {}, {}, &rule);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_WriteStep)->Unit(benchmark::kMillisecond);

// The write step with --diff against a large old output in each format
// (spaces, lines, csv, json): three listings' worth of downloaded symbols
// and the file symbols, written over the output of the run before, which
// is the same list, so that each run reads an old output of 4.4 million
// symbols, tells its format, and finds no change. Without --diff (0) and
// with it (1).
void BM_WriteStepWithDiff(benchmark::State& state) {
  const Format format = kFormats[static_cast<std::size_t>(state.range(0))].id;
  const bool diff = state.range(1) != 0;
  SymbolList downloaded;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    parseListing(generateListing(kRows, seed), true, downloaded);
  }
  FileSymbolsParser parser(true, nullptr);
  feedInBlocks(parser, symbolsFile());
  const FileSymbols fromFiles = parser.takeFileSymbols();
  const std::size_t symbols = downloaded.size() + listOf(fromFiles).size();
  const std::string path = "/tmp/symlist-bench-out.txt";
  const std::string changes = "/tmp/symlist-bench-changes.txt";
  const std::span<const SymbolList> lists(&downloaded, 1);
  const OutputOptions options{.format = format,
                              .diffFile = diff ? changes : ""};
  const auto write = [&] {
    DuplicateRule rule(lists);
    writeSymbolsFile(path, lists, fromFiles, options, {}, &rule);
  };
  write();  // the old output
  for (auto _ : state) write();
  std::remove(path.c_str());
  std::remove(changes.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
  state.SetLabel(std::string(kFormats[state.range(0)].name) +
                 (diff ? ", --diff" : ""));
}
BENCHMARK(BM_WriteStepWithDiff)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// ---- Each hand-written table against absl::flat_hash_set, on its keys ----
//
// absl::flat_hash_set holds 32-bit indexes into one arena of the keys (a
// SymbolList), with a hash and an equality that take either an index or a
// key whose hash was computed ahead: it allocates nothing per key, hashes
// each key once with the same SipHash, and its lookups are prefetched the
// same way, a few keys ahead in batches of 256. Both are given the same
// prepared keys (TableKey: the hash, and the packed bytes that only the
// hand-written tables use).

struct HashedKey {
  std::string_view key;
  std::uint64_t hash;
};

struct ArenaHash {
  using is_transparent = void;
  const SymbolList* arena;
  SipKey key;
  std::size_t operator()(std::uint32_t i) const {
    return symbolHash((*arena)[i], key);
  }
  std::size_t operator()(const HashedKey& k) const { return k.hash; }
};

struct ArenaEq {
  using is_transparent = void;
  const SymbolList* arena;
  bool operator()(std::uint32_t a, std::uint32_t b) const { return a == b; }
  bool operator()(std::uint32_t a, const HashedKey& b) const {
    return (*arena)[a] == b.key;
  }
  bool operator()(const HashedKey& a, std::uint32_t b) const {
    return a.key == (*arena)[b];
  }
};

using ArenaSet = absl::flat_hash_set<std::uint32_t, ArenaHash, ArenaEq>;

// Calls visit(i, key) for keys 0..count-1 of `list` in order, each prepared
// as a TableKey (its hash and packed bytes), in batches, after calling
// prefetch(key) a few keys ahead; with `half`, only the keys that tableOf
// gives that table of the write step's two.
template <typename Prefetch, typename Visit>
void inBatches(const SymbolList& list, Prefetch prefetch, Visit visit,
               int half = -1) {
  constexpr std::size_t kBatch = 256, kAhead = 8;
  const SipKey& sipKey = runSipKey();
  TableKey keys[kBatch];
  std::size_t indexes[kBatch];
  std::size_t next = 0;
  while (next < list.size()) {
    std::size_t n = 0;
    for (; n < kBatch && next < list.size(); ++next) {
      const std::string_view symbol = list[next];
      if (half >= 0 && tableOf(symbol) != static_cast<unsigned>(half)) {
        continue;
      }
      keys[n] = tableKey<true>(symbol, sipKey);
      indexes[n] = next;
      if (n < kAhead) prefetch(keys[n]);
      ++n;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) prefetch(keys[i + kAhead]);
      visit(indexes[i], keys[i]);
    }
  }
}

// The unique rule's keys: every token of the symbols file, lower-cased, 5
// million of them, 1.38 million distinct.
const SymbolList& uniqueRuleKeys() {
  static const SymbolList keys = [] {
    FileSymbolsParser parser(false, nullptr);
    feedInBlocks(parser, symbolsFile());
    const vorlan::ManagedPtr<SymbolList> tokens = parser.takeSymbols();
    SymbolList lowered;
    for (std::string_view token : *tokens) lowered.push_back(toLower(token));
    return lowered;
  }();
  return keys;
}

// The hash of the duplicate sets on the unique rule's keys, most of them of
// one to five letters: the time of one hash.
void BM_SymbolHash(benchmark::State& state) {
  const SymbolList& keys = uniqueRuleKeys();
  const SipKey& key = runSipKey();
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (std::string_view symbol : keys) sum += symbolHash(symbol, key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_SymbolHash)->Unit(benchmark::kMillisecond);

// The unique rule's set, grown from empty as the file reader grows it.
void BM_UniqueRuleSet_HandWritten(benchmark::State& state) {
  const SymbolList& keys = uniqueRuleKeys();
  std::size_t kept = 0;
  for (auto _ : state) {
    SymbolSet set;
    kept = 0;
    set.insertEach<true>(
        keys.size(), [&](std::size_t i) { return keys[i]; },
        [&](std::size_t) { ++kept; });
  }
  state.counters["distinct"] = static_cast<double>(kept);
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_UniqueRuleSet_HandWritten)->Unit(benchmark::kMillisecond);

void BM_UniqueRuleSet_Abseil(benchmark::State& state) {
  const SymbolList& keys = uniqueRuleKeys();
  std::size_t kept = 0;
  for (auto _ : state) {
    SymbolList arena;
    ArenaSet set(0, ArenaHash{&arena, runSipKey()}, ArenaEq{&arena});
    inBatches(
        keys,
        [&](const TableKey& k) {
          set.prefetch(HashedKey{k.symbol, k.hash});
        },
        [&](std::size_t, const TableKey& k) {
          set.lazy_emplace(HashedKey{k.symbol, k.hash}, [&](const auto& make) {
            make(static_cast<std::uint32_t>(arena.size()));
            arena.push_back(k.symbol);
          });
        });
    kept = set.size();
  }
  state.counters["distinct"] = static_cast<double>(kept);
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_UniqueRuleSet_Abseil)->Unit(benchmark::kMillisecond);

// The write step's keys: the three listings' symbols, inserted, and the file
// symbols (distinct), looked up.
const SymbolList& downloadKeys() {
  static const SymbolList keys = [] {
    SymbolList all;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      parseListing(generateListing(kRows, seed), true, all);
    }
    return all;
  }();
  return keys;
}

const SymbolList& fileKeys() {
  static const SymbolList keys = [] {
    FileSymbolsParser parser(true, nullptr);
    feedInBlocks(parser, symbolsFile());
    const vorlan::ManagedPtr<SymbolList> symbols = parser.takeSymbols();
    SymbolList copy;
    for (std::string_view symbol : *symbols) copy.push_back(symbol);
    return copy;
  }();
  return keys;
}

// The write step's tables as the write step makes them: two, each sized up
// front (tableSlots) for the half of the symbols that tableOf gives it,
// each filing
// its own half (here on one thread, one table after the other); with the
// advice for transparent huge pages (1), as the write step asks, or
// without (0).
void BM_WriteStepTable_HandWritten(benchmark::State& state) {
  const SymbolList& downloads = downloadKeys();
  const SymbolList& files = fileKeys();
  std::size_t kept = 0, found = 0;
  for (auto _ : state) {
    const auto resolve = [&](std::uint32_t i) { return downloads[i]; };
    using Table = SymbolTable<decltype(resolve)>;
    const std::size_t slots = tableSlots(downloads.size());
    kept = found = 0;
    for (unsigned half = 0; half < 2; ++half) {
      Table table(resolve, runSipKey(), slots,
                  /*hugePages=*/state.range(0) != 0);
      const auto prefetch = [&](const TableKey& k) { table.prefetch(k.hash); };
      inBatches(
          downloads, prefetch,
          [&](std::size_t i, const TableKey& k) {
            kept += table.insert(k, static_cast<std::uint32_t>(i));
          },
          half);
      inBatches(
          files, prefetch,
          [&](std::size_t, const TableKey& k) { found += table.contains(k); },
          half);
    }
  }
  state.counters["distinct"] = static_cast<double>(kept);
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(static_cast<int64_t>(
      state.iterations() * (downloads.size() + files.size())));
}
BENCHMARK(BM_WriteStepTable_HandWritten)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_WriteStepTable_Abseil(benchmark::State& state) {
  const SymbolList& downloads = downloadKeys();
  const SymbolList& files = fileKeys();
  std::size_t kept = 0, found = 0;
  for (auto _ : state) {
    kept = found = 0;
    for (unsigned half = 0; half < 2; ++half) {
      ArenaSet set(0, ArenaHash{&downloads, runSipKey()}, ArenaEq{&downloads});
      set.reserve(downloads.size() / 2);
      const auto prefetch = [&](const TableKey& k) {
        set.prefetch(HashedKey{k.symbol, k.hash});
      };
      inBatches(
          downloads, prefetch,
          [&](std::size_t i, const TableKey& k) {
            set.lazy_emplace(HashedKey{k.symbol, k.hash},
                             [&](const auto& make) {
                               ++kept;
                               make(static_cast<std::uint32_t>(i));
                             });
          },
          half);
      inBatches(
          files, prefetch,
          [&](std::size_t, const TableKey& k) {
            found += set.contains(HashedKey{k.symbol, k.hash});
          },
          half);
    }
  }
  state.counters["distinct"] = static_cast<double>(kept);
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(static_cast<int64_t>(
      state.iterations() * (downloads.size() + files.size())));
}
BENCHMARK(BM_WriteStepTable_Abseil)->Unit(benchmark::kMillisecond);

// Symbols crafted to collide under a mixing hash (craftedSymbols, 2^15 of
// 240 bytes) against random symbols of the same count and length, through
// the file reader's unique rule and the write step's duplicate rule. No
// input may take more than twice as long as a random one of its size.
const std::vector<std::string>& hostileKeys(bool crafted) {
  static const std::vector<std::string> kCrafted = craftedSymbols(15);
  static const std::vector<std::string> kRandom =
      randomSymbols(kCrafted.size(), kCrafted.front().size(), 5);
  return crafted ? kCrafted : kRandom;
}

void BM_HostileFileUniqueRule(benchmark::State& state) {
  std::string text;
  for (const std::string& key : hostileKeys(state.range(0) != 0)) {
    text += key + "\n";
  }
  for (auto _ : state) {
    FileSymbolsParser parser(true, nullptr);
    feedInBlocks(parser, text);
    benchmark::DoNotOptimize(parser.takeSymbols()->size());
  }
  state.SetLabel(state.range(0) ? "crafted" : "random");
}
BENCHMARK(BM_HostileFileUniqueRule)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_HostileWriteStepRule(benchmark::State& state) {
  SymbolList list;
  for (const std::string& key : hostileKeys(state.range(0) != 0)) {
    list.push_back(key);
  }
  const std::span<const SymbolList> lists(&list, 1);
  const SymbolList none;
  for (auto _ : state) {
    FirstOccurrences rule(lists);
    benchmark::DoNotOptimize(rule.finish(none));
  }
  state.SetLabel(state.range(0) ? "crafted" : "random");
}
BENCHMARK(BM_HostileWriteStepRule)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The snapshot of NASDAQ's symbol directory that the tests use.
const std::string& directoryFile(DirectoryFile file) {
  static const auto read = [](const char* name) {
    std::ifstream in(
        std::string(SYMLIST_SOURCE_DIR "/tests/data/symdir-2025-07-21/") + name,
        std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
  };
  static const std::string nasdaq = read("nasdaqlisted.txt");
  static const std::string other = read("otherlisted.txt");
  return file == DirectoryFile::kNasdaqListed ? nasdaq : other;
}

// Both files of the snapshot scanned for all six exchanges, as a download
// hands them over: plain (0), with --types common (1), in the CQS notation
// (2), and both (3).
void BM_ScanDirectorySnapshot(benchmark::State& state) {
  ListingRules rules;
  if (state.range(0) & 1) {
    TypeSet common;
    common.add(SecurityType::kCommon);
    rules.types = common;
  }
  if (state.range(0) & 2) rules.notation = Notation::kCqs;
  std::size_t bytes = 0, symbols = 0;
  for (auto _ : state) {
    std::array<SymbolList, kListingCount> lists;
    DirectoryScanner::Targets targets;
    for (std::size_t i = 0; i < kListingCount; ++i) targets[i] = &lists[i];
    bytes = symbols = 0;
    for (DirectoryFile file :
         {DirectoryFile::kNasdaqListed, DirectoryFile::kOtherListed}) {
      const std::string& text = directoryFile(file);
      DirectoryScanner scanner(file, rules, targets);
      for (std::size_t at = 0; at < text.size(); at += 16 * 1024) {
        scanner.feed(std::string_view(text).substr(at, 16 * 1024));
      }
      scanner.finish();
      bytes += text.size();
    }
    for (const SymbolList& list : lists) symbols += list.size();
    benchmark::DoNotOptimize(lists);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
  static const char* const kLabels[] = {"plain", "--types common",
                                        "--rewrite cqs", "both"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_ScanDirectorySnapshot)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

// The SEC's ticker file of 16 February 2025 (483 KB, 9,716 rows), read
// whole into its companies, as a run with --otc, cik or issuer does.
void BM_ReadSecTickers(benchmark::State& state) {
  std::ifstream in(SYMLIST_SOURCE_DIR
                   "/tests/data/sec/company_tickers_exchange-2025-02-16.json",
                   std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  std::size_t companies = 0;
  for (auto _ : state) {
    Companies read;
    readSecTickers(text, read);
    companies = read.size();
    benchmark::DoNotOptimize(companies);
  }
  state.counters["companies"] = static_cast<double>(companies);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadSecTickers)->Unit(benchmark::kMillisecond);

// A command line of N words of one kind, valid or not (the kinds of
// kWordKinds): each word, or pair, made by its row.
const struct {
  const char* label;
  std::vector<std::string> (*words)(std::int64_t i);
} kWordKinds[] = {
    {"file names",
     [](std::int64_t i) -> std::vector<std::string> {
       return {"watchlist-" + std::to_string(i) + ".txt"};
     }},
    {"--symbolsfile=FILE",
     [](std::int64_t i) -> std::vector<std::string> {
       return {"--symbolsfile=watchlist-" + std::to_string(i) + ".txt"};
     }},
    {"--symbolsfile FILE",
     [](std::int64_t i) -> std::vector<std::string> {
       if (i % 2 == 0) return {"--symbolsfile"};
       return {"watchlist-" + std::to_string(i) + ".txt"};
     }},
    {"files named -",
     [](std::int64_t) -> std::vector<std::string> { return {"-"}; }},
    {"a switch again",
     [](std::int64_t) -> std::vector<std::string> {
       return {"--excludeetfs"};
     }},
    {"-q -a",
     [](std::int64_t i) -> std::vector<std::string> {
       return {i % 2 == 0 ? "-q" : "-a"};
     }},
    {"-qa", [](std::int64_t) -> std::vector<std::string> { return {"-qa"}; }},
    {"--output=x",
     [](std::int64_t) -> std::vector<std::string> { return {"--output=x"}; }},
    {"-o x",
     [](std::int64_t i) -> std::vector<std::string> {
       return {i % 2 == 0 ? "-o" : "x"};
     }},
    {"unknown options",
     [](std::int64_t) -> std::vector<std::string> { return {"--nosuch"}; }},
};

void BM_CommandLine(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const auto& kind = kWordKinds[state.range(1)];
  std::vector<std::string> words = {"symlist", "-nqa", "-o", "out.txt"};
  for (std::int64_t i = 0; i < count; ++i) {
    for (std::string& word : kind.words(i)) words.push_back(std::move(word));
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  std::ostringstream none;
  for (auto _ : state) {
    CmdLine cmdLine(none, "host");
    try {
      cmdLine.parse(CommandWords(argv, "symlist", cmdLine.options()));
    } catch (const CmdLineException&) {
    }
    benchmark::DoNotOptimize(cmdLine.symbolsFiles().size());
  }
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * words.size()));
  state.SetLabel(kind.label);
}
BENCHMARK(BM_CommandLine)
    ->ArgsProduct({{10'000, 100'000},
                   benchmark::CreateDenseRange(
                       0, static_cast<int>(std::size(kWordKinds)) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The heap as symlist's main sets it up.
int main(int argc, char** argv) {
  setUpRunHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
