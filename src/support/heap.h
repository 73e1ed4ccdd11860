// The heap of a run: one call at the start of main, and of anything that
// measures a run's steps (bench/micro_bench.cc), so that both allocate
// alike.
#ifndef SYMLIST_SUPPORT_HEAP_H_
#define SYMLIST_SUPPORT_HEAP_H_

#include <malloc.h>

// A run allocates and frees tables and lists of tens of megabytes one after
// another. Kept in the heap instead of going back to the system, freed
// memory serves the next table without a page fault for every 4 KiB
// (bench/e2e.sh's faults column). The second thread shares that heap
// instead of growing one of its own: what the reading of the files frees
// serves the downloads' lists and the write step's tables (paired runs of
// the big workload, 2026-12-16: CPU time 5% lower, peak memory 15 MB
// lower).
inline void setUpRunHeap() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
}

#endif  // SYMLIST_SUPPORT_HEAP_H_
