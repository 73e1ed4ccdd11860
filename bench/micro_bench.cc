// Micro-benchmarks of the three hot paths on the workload "big": the listing
// scan (beside a plain Boost.Regex loop and a memchr line count, the limit of
// any scan), the symbols file parse with the unique rule on, and the write
// step with duplicates dropped.
#include <benchmark/benchmark.h>

#include <boost/regex.hpp>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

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

void BM_ParseSymbolsFile(benchmark::State& state) {
  const std::string& text = symbolsFile();
  std::size_t symbols = 0;
  for (auto _ : state) {
    FileSymbolsParser parser({}, true, nullptr);
    std::istringstream stream(text);
    parser.parseStream(stream);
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
  FileSymbolsParser parser({}, true, nullptr);
  std::istringstream stream(symbolsFile());
  parser.parseStream(stream);
  vorlan::ManagedPtr<SymbolList> fromFiles = parser.takeSymbols();
  const std::size_t symbols = downloaded.size() + fromFiles->size();
  const std::string path = "/tmp/symlist-bench-out.txt";
  std::streambuf* console = std::cout.rdbuf(nullptr);  // silence the step
  for (auto _ : state) {
    SymbolSet written;
    writeSymbolsFile(path, downloaded, *fromFiles, false, written);
  }
  std::cout.rdbuf(console);
  std::cout.clear();
  std::remove(path.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * symbols));
}
BENCHMARK(BM_WriteStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
