// Blocks for large hash tables, optionally marked for transparent huge pages.
//
// A block of 2 MiB or more can be aligned to 2 MiB and marked with
// MADV_HUGEPAGE, so that a table of millions of slots, touched at random,
// takes one TLB entry and one page fault per 2 MiB instead of per 4 KiB.
// The hash tables ask for it; the symbol lists, written in order, do not.
// The write step's two tables, sized up front, file and find some 6% faster
// with the advice (BM_WriteStepTable_HandWritten/1 against /0 in
// bench/micro_bench.cc, medians of 5, 2026-12-17, on a machine that gives
// huge pages on advice), and the seen sets of the duplicate rules, which
// grow through every size, fault far less with it: a run of the big
// workload takes 10,700 minor page faults instead of 18,300 (bench/e2e.sh's
// faults column, 2026-12-16).
#ifndef SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_
#define SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_

#include <cstddef>
#include <new>
#include <utility>

// The size of a transparent huge page.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Returns at least `bytes` bytes, uninitialised; a block of 2 MiB or more is
// aligned to 2 MiB and, with `hugePages`, marked for transparent huge pages
// (only advice). Throws std::bad_alloc.
void* allocateLarge(std::size_t bytes, bool hugePages);

// Frees a block from allocateLarge.
void freeLarge(void* block) noexcept;

#endif  // SYMLIST_SYMBOLS_HUGE_PAGE_ALLOCATOR_H_
