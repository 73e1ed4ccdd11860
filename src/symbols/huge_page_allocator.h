// Blocks for large hash tables, optionally marked for transparent huge pages.
//
// A block of 2 MiB or more can be aligned to 2 MiB and marked with
// MADV_HUGEPAGE, so that a table of millions of slots, touched at random,
// takes one TLB entry and one page fault per 2 MiB instead of per 4 KiB.
// Only the write step's tables, sized up front for millions of slots, ask
// for it; tables that grow from small and the symbol lists do not. Measured
// on the big workload, the write step's table files and finds in 124 ms with
// the advice and 126 ms without (BM_WriteStepTable_HandWritten/1 and /0 in
// bench/micro_bench.cc, medians of 9, 2026-12-16, on a machine that gives
// huge pages on advice): within the noise there.
#ifndef SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_
#define SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_

#include <cstddef>
#include <new>

// Returns at least `bytes` bytes, uninitialised; a block of 2 MiB or more is
// aligned to 2 MiB and, with `hugePages`, marked for transparent huge pages
// (only advice). Throws std::bad_alloc.
void* allocateLarge(std::size_t bytes, bool hugePages);

// Frees a block from allocateLarge.
void freeLarge(void* block) noexcept;

#endif  // SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_
