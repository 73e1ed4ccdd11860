// The benchmark workload: exchange listings and a symbols file of realistic
// shape, generated from a fixed seed so every run measures the same bytes.
#ifndef SYMLIST_BENCH_WORKLOAD_H_
#define SYMLIST_BENCH_WORKLOAD_H_

#include <cstddef>
#include <cstdint>
#include <string>

// A listing of `rows` rows after two header rows, CR LF line ends, eight
// double-quoted fields a row (about 118 bytes). Symbols are 1-5 capital
// letters; about 3% carry "/X", 3% "^X" and 2% ":X".
std::string generateListing(std::size_t rows, std::uint64_t seed);

// A symbols file of `lines` lines of five tokens of 1-5 letters in mixed case,
// separated by a blank, comma, semicolon, tab or ", ", CR LF line ends.
std::string generateSymbolsFile(std::size_t lines, std::uint64_t seed);

#endif  // SYMLIST_BENCH_WORKLOAD_H_
