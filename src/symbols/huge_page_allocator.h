// Blocks for large hash tables, optionally marked for transparent huge pages.
//
// A block of 2 MiB or more can be aligned to 2 MiB and marked with
// MADV_HUGEPAGE, so that a table of millions of slots, touched at random,
// takes one TLB entry and one page fault per 2 MiB instead of per 4 KiB.
// Measured on the big workload (bench/micro_bench.cc, medians of 5): the
// write step's tables, sized up front, find and file 10% faster with the
// advice (BM_WriteStepTable_HandWritten, 101 ms against 113 ms); the unique
// rule's table, which grows from small, gains nothing (135 ms both), nor do
// the symbol lists, and end to end the advice is within the noise while it
// adds 6 MB of peak memory. So only the write step's tables ask for it.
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
