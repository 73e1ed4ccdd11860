// Micro-benchmarks of the three hot paths on the workload "big": the listing
// scan (beside a plain Boost.Regex loop and a memchr line count, the limit of
// any scan), the symbols file parse with the unique rule on, and the write
// step with duplicates dropped.
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>

#include <boost/regex.hpp>
#include <cstring>
#include <sstream>
#include <string>

#include "output/first_occurrences.h"
#include "output/symbols_file_writer.h"
#include "sources/file_symbols_parser.h"
#include "sources/listing_parser.h"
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

void BM_WriteStep(benchmark::State& state) {
  // Three listings' worth of downloaded symbols and the file symbols.
  SymbolList downloaded;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    parseListing(generateListing(kRows, seed), true, downloaded);
  }
  FileSymbolsParser parser(true, nullptr);
  feedInBlocks(parser, symbolsFile());
  vorlan::ManagedPtr<SymbolList> fromFiles = parser.takeSymbols();
  const std::size_t symbols = downloaded.size() + fromFiles->size();
  const std::string path = "/tmp/symlist-bench-out.txt";
  for (auto _ : state) {
    writeSymbolsFile(path, downloaded, *fromFiles, false);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_WriteStep)->Unit(benchmark::kMillisecond);

// The keys of the write step's set: three listings' symbols and the file
// symbols, 4.4 million in all, 1.4 million of them distinct.
const SymbolList& setKeys() {
  static const SymbolList keys = [] {
    SymbolList all;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      parseListing(generateListing(kRows, seed), true, all);
    }
    FileSymbolsParser parser(false, nullptr);
    feedInBlocks(parser, symbolsFile());
    const vorlan::ManagedPtr<SymbolList> fromFiles = parser.takeSymbols();
    for (std::string_view symbol : *fromFiles) all.push_back(symbol);
    return all;
  }();
  return keys;
}

// The hand-written set against absl::flat_hash_set on the same keys: every
// key inserted in order (most are new, some repeat), then every key looked
// up in the full set.
struct HandWritten {
  SymbolSet set;
  bool insert(std::string_view key) { return set.insert(key); }
  bool contains(std::string_view key) const { return set.contains(key); }
};
struct Abseil {
  absl::flat_hash_set<std::string> set;
  bool insert(std::string_view key) {
    const absl::string_view k(key.data(), key.size());
    bool added = false;
    set.lazy_emplace(k, [&](const auto& make) {
      added = true;
      make(key);
    });
    return added;
  }
  bool contains(std::string_view key) const {
    return set.contains(absl::string_view(key.data(), key.size()));
  }
};

template <typename Set>
void BM_SetInsert(benchmark::State& state) {
  const SymbolList& keys = setKeys();
  std::size_t added = 0;
  for (auto _ : state) {
    Set set;
    added = 0;
    for (std::string_view key : keys) added += set.insert(key);
    benchmark::DoNotOptimize(set);
  }
  state.counters["distinct"] = static_cast<double>(added);
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_SetInsert<HandWritten>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetInsert<Abseil>)->Unit(benchmark::kMillisecond);

template <typename Set>
void BM_SetLookup(benchmark::State& state) {
  const SymbolList& keys = setKeys();
  Set set;
  for (std::string_view key : keys) set.insert(key);
  for (auto _ : state) {
    std::size_t found = 0;
    for (std::string_view key : keys) found += set.contains(key);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_SetLookup<HandWritten>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetLookup<Abseil>)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_HostileFileUniqueRule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HostileWriteStepRule(benchmark::State& state) {
  SymbolList list;
  for (const std::string& key : hostileKeys(state.range(0) != 0)) {
    list.push_back(key);
  }
  const SymbolList none;
  for (auto _ : state) {
    benchmark::DoNotOptimize(firstOccurrences({&list, &none}));
  }
  state.SetLabel(state.range(0) ? "crafted" : "random");
}
BENCHMARK(BM_HostileWriteStepRule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
