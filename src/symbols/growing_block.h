// GrowingBlock: the bytes of a symbol list, in one block that grows
// without copying once it is large.
#ifndef SYMLIST_SYMBOLS_GROWING_BLOCK_H_
#define SYMLIST_SYMBOLS_GROWING_BLOCK_H_

#include <cstddef>
#include <utility>

// A block of bytes that grows without copying once it is large: from the
// heap while under 256 KiB, then mapped from the system, marked for huge
// pages and grown by remapping its pages, so that no byte is copied again
// and a page faults once per 2 MiB. The symbol lists keep their bytes in
// one: a run of the big workload takes 4,500 minor page faults instead of
// 9,600 with the bytes in the heap, and 5% less CPU time (bench/e2e.sh,
// 2026-12-16).
class GrowingBlock {
 public:
  GrowingBlock() = default;
  ~GrowingBlock() { release(); }
  GrowingBlock(GrowingBlock&& other) noexcept { *this = std::move(other); }
  GrowingBlock& operator=(GrowingBlock&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
  }

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // Makes the block `bytes` long, at least its size now; its bytes stay.
  // Throws std::bad_alloc.
  void grow(std::size_t bytes);

 private:
  void release() noexcept;

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // from the system, `size_` rounded up to 2 MiB
};

#endif  // SYMLIST_SYMBOLS_GROWING_BLOCK_H_
