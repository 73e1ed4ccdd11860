// The benchmark workload: exchange listings and a symbols file of realistic
// shape, generated from a fixed seed so every run measures the same bytes.
#ifndef SYMLIST_BENCH_WORKLOAD_H_
#define SYMLIST_BENCH_WORKLOAD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A listing of `rows` rows after two header rows, CR LF line ends, eight
// double-quoted fields a row (about 118 bytes). Symbols are 1-5 capital
// letters; about 3% carry "/X", 3% "^X" and 2% ":X".
std::string generateListing(std::size_t rows, std::uint64_t seed);

// The symbol directory's files of `rows` rows each, LF line ends, with
// their header and footer: nasdaqlisted.txt (every market category, some
// financial statuses other than normal, 10% ETFs) and otherlisted.txt
// (every exchange code, share classes and preferreds in each notation).
std::string generateNasdaqListed(std::size_t rows, std::uint64_t seed);
std::string generateOtherListed(std::size_t rows, std::uint64_t seed);

// A symbols file of `lines` lines of five tokens of 1-5 letters in mixed case,
// separated by a blank, comma, semicolon, tab or ", ", CR LF line ends.
std::string generateSymbolsFile(std::size_t lines, std::uint64_t seed);

// 2^k symbols of 16k lower-case letters (a few with bit 7 set) crafted to
// share one hash under any hash that mixes in a word as h = f(h ^ word) with
// f = multiply, then h ^= h >> 29, whatever its seed: flipping bit 63 of a
// word changes such a state by bits 63 and 34, and flipping those bits in
// the next word cancels it. Case folding leaves them as they are.
std::vector<std::string> craftedSymbols(int k);

// `count` symbols of `length` random lower-case letters.
std::vector<std::string> randomSymbols(std::size_t count, std::size_t length,
                                       std::uint64_t seed);

#endif  // SYMLIST_BENCH_WORKLOAD_H_
