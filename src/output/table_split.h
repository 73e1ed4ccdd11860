// How the write step's duplicate rule shares its symbols between its two
// tables, one a core (first_occurrences.h): which table takes a symbol,
// and how many slots each table starts with. The benchmark of the tables
// (bench/micro_bench.cc) makes them as the rule does, from these.
#ifndef SYMLIST_OUTPUT_TABLE_SPLIT_H_
#define SYMLIST_OUTPUT_TABLE_SPLIT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "symbols/sip_hash.h"

// The table, 0 or 1, that takes `symbol`: a bit of a cheap mix of its
// first and last bytes and its length, so that a symbol and its repeats
// fall to the same table. The calling thread files table 0.
// REQUIRES: the 8 bytes at symbol.data() may be read, as they may for any
// symbol of a SymbolList.
inline unsigned tableOf(std::string_view symbol) {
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

// The slots each table starts with for `symbols` symbols in all: room for
// its half at a load of 0.8, so that only an uneven split or few repeats
// make a table grow.
constexpr std::size_t tableSlots(std::size_t symbols) {
  return symbols / 2 + symbols / 8 + 16;
}

#endif  // SYMLIST_OUTPUT_TABLE_SPLIT_H_
