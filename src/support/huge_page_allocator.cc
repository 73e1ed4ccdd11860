/*
 * Serves small requests from malloc and large ones as whole, aligned 2 MiB pages that the kernel
 * is advised to back with huge pages.
 */
#include "support/huge_page_allocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void adviseHugePages(void* block, std::size_t bytes) noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  // Rounds the start up and the end down: 4 MiB starting at address 1 MiB gives 2 to 4 MiB, one
  // page.
  const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
  if (last > first) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
}

void* allocateLarge(std::size_t bytes) {
  if (bytes < kHugePage) {
    // malloc(0) may return null, which would pass for a failure.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  adviseHugePages(block, rounded);
  return block;
}

// free() takes blocks of malloc and aligned_alloc alike, so the size is not needed.
void freeLarge(void* block, std::size_t) noexcept { std::free(block); }
