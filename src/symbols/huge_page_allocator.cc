/*
 * Takes small blocks from malloc and larger ones from aligned_alloc; free() accepts both, so
 * freeLarge needs no size.
 */
#include "symbols/huge_page_allocator.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

void* allocateLarge(std::size_t bytes, bool hugePages) {
  if (bytes < kHugePage) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  // A whole multiple of the alignment, for aligned_alloc: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  if (hugePages) madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void freeLarge(void* block) noexcept { std::free(block); }
