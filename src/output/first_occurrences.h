// The duplicate rule of the output file, on both cores: which symbols of the
// downloaded list and of the file list are written.
//
// A downloaded symbol is written where it first occurs; a file symbol is
// written unless a downloaded symbol is equal to it. The file symbols come
// as DistinctSymbols, no two of them equal, so they are only looked up, and
// only the downloaded symbols are filed.
//
// The symbols are split between two threads by a cheap function of their
// bytes, so that a symbol and its repeats fall to the same thread and each
// symbol is hashed once. The split only shares out the work: symbols crafted
// to fall to one thread cost that thread's time, never more, since each
// thread's table files by SipHash (symbols/symbol_table.h).
#ifndef SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
#define SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "symbols/symbol_list.h"
#include "symbols/unique_rule.h"

// Returns one flag for each symbol of `downloaded` and then of `fromFiles`:
// 1 for a symbol to write, 0 for a repeat. Compares byte for byte. Each
// thread's table starts with `slots` slots, or room for half the downloaded
// symbols when 0; it grows as needed.
// REQUIRES: fewer than 2^32 downloaded symbols.
std::vector<std::uint8_t> symbolsToWrite(const SymbolList& downloaded,
                                         const DistinctSymbols& fromFiles,
                                         std::size_t slots = 0);

// The thread, 0 or 1, whose table takes `symbol`: a bit of a cheap mix of
// its bytes, so that a symbol and its repeats fall to the same thread. The
// calling thread is 0.
// REQUIRES: the 8 bytes at symbol.data() may be read, as they may for any
// symbol of a SymbolList.
unsigned threadOf(std::string_view symbol);

#endif  // SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
