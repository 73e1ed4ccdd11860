// Finds the first occurrence of every distinct symbol in a sequence of
// symbol lists, the duplicate rule of the output file, on both cores.
//
// The symbols are split into two shards by one bit of their hash; a symbol
// and all its repeats fall into the same shard, so each shard, walked in list
// order on a thread of its own, keeps the first occurrence of its symbols.
// Each shard's table takes 8 bytes a slot: a symbol of up to 7 bytes whole,
// a longer one as a hash tag and the index of its bytes in the lists.
#ifndef SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
#define SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_

#include <cstdint>
#include <vector>

#include "support/symbols.h"

// Returns one flag for each symbol of `lists`, taken one after another: 1 for
// the first occurrence of its bytes, 0 for a repeat. Compares byte for byte.
// Each shard's table starts with `slots` slots, or room for every symbol
// when 0; it grows as needed. REQUIRES: fewer than 2^32 - 1 symbols in all.
std::vector<std::uint8_t> firstOccurrences(
    const std::vector<const SymbolList*>& lists, std::size_t slots = 0);

#endif  // SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
