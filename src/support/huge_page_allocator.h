// An allocator for large tables. Blocks of 2 MiB and more are aligned to 2 MiB
// and marked for transparent huge pages, which cuts the number of page faults
// taken while a table of millions of entries is first filled by a factor of
// 512. Smaller blocks come from the ordinary heap.
#ifndef SYMLIST_SUPPORT_HUGE_PAGE_ALLOCATOR_H_
#define SYMLIST_SUPPORT_HUGE_PAGE_ALLOCATOR_H_

#include <cstddef>
#include <new>

// Asks for transparent huge pages for the whole 2 MiB pages inside
// [block, block + bytes), memory that is about to be filled. Only advice.
void adviseHugePages(void* block, std::size_t bytes) noexcept;

// Returns at least `bytes` bytes; throws std::bad_alloc.
void* allocateLarge(std::size_t bytes);
// Frees a block of `bytes` bytes from allocateLarge.
void freeLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};

#endif  // SYMLIST_SUPPORT_HUGE_PAGE_ALLOCATOR_H_
