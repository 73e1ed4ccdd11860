/*
 * Holds the block in one of two kinds of memory, with mapped_ telling grow() and release() which
 * calls match it. Crossing 256 KiB moves the bytes from heap to mapping. size_ is updated last,
 * because the copy and the remap both need the old length.
 */
#include "symbols/growing_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "symbols/huge_page_allocator.h"

namespace {

constexpr std::size_t kMappedFrom = std::size_t{256} << 10;

std::size_t roundedToHugePages(std::size_t bytes) {
  // 300 KiB becomes 2 MiB; exactly 2 MiB stays as it is.
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void GrowingBlock::grow(std::size_t bytes) {
  if (bytes < kMappedFrom) {
    // A failed realloc leaves the old block allocated, so data_ is overwritten only after the
    // check.
    void* block = std::realloc(data_, bytes);
    if (block == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(block);
  } else if (!mapped_) {
    void* block =
        mmap(nullptr, roundedToHugePages(bytes), PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    madvise(block, roundedToHugePages(bytes), MADV_HUGEPAGE);
    if (size_ > 0) std::memcpy(block, data_, size_);
    std::free(data_);
    data_ = static_cast<char*>(block);
    mapped_ = true;
  } else {
    void* block = mremap(data_, roundedToHugePages(size_),
                         roundedToHugePages(bytes), MREMAP_MAYMOVE);
    if (block == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(block);
  }
  size_ = bytes;
}

void GrowingBlock::release() noexcept {
  if (mapped_) {
    munmap(data_, roundedToHugePages(size_));
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}
