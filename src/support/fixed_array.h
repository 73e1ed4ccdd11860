// FixedArray: a number of objects fixed when it is made, which never move
// while it lives: it can be neither resized, nor copied, nor moved, so a
// reference to an element, handed to another thread, stays good.
#ifndef SYMLIST_SUPPORT_FIXED_ARRAY_H_
#define SYMLIST_SUPPORT_FIXED_ARRAY_H_

#include <cstddef>
#include <memory>
#include <span>

template <typename T>
class FixedArray {
 public:
  // `size` objects made by T's default constructor.
  explicit FixedArray(std::size_t size)
      : size_(size), items_(std::make_unique<T[]>(size)) {}

  FixedArray(const FixedArray&) = delete;
  FixedArray& operator=(const FixedArray&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // REQUIRES: i < size().
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

  std::span<T> span() { return {items_.get(), size_}; }
  std::span<const T> span() const { return {items_.get(), size_}; }

  T* begin() { return items_.get(); }
  T* end() { return items_.get() + size_; }
  const T* begin() const { return items_.get(); }
  const T* end() const { return items_.get() + size_; }

 private:
  const std::size_t size_;
  const std::unique_ptr<T[]> items_;
};

#endif  // SYMLIST_SUPPORT_FIXED_ARRAY_H_
