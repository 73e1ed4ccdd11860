// ManagedPtr is symlist's owning handle: the symbols file parser hands its
// list to the run through one.
//
// What it guarantees: a handle owns its object from construction on and
// destroys it exactly once, when the handle is destroyed, through the deleter
// if one was given (called with the object pointer, null included), else by
// delete. Handles cannot be copied, so each object has exactly one live
// handle; a move hands ownership on and leaves the source holding nothing.
// Each handle has a CountBlock, a count of its live handles guarded by a
// mutex of its own; with no copies, the count goes from 1 to 0 at the one
// release, which destroys the object and then the block.
#ifndef SYMLIST_SUPPORT_MANAGED_PTR_H_
#define SYMLIST_SUPPORT_MANAGED_PTR_H_

#include <cstdint>
#include <memory>

#include "support/mutex_abstr.h"

namespace vorlan {

// The count shared by all handles of one object, guarded by its own mutex.
class CountBlock {
 public:
  CountBlock() : mutex_(MutexAbstr::make()), count_(1) {}
  ~CountBlock() = default;  // deletes the mutex

  CountBlock(const CountBlock&) = delete;
  CountBlock& operator=(const CountBlock&) = delete;

  // Lowers the count by one. Returns true iff it has reached zero. Only the
  // decrement and the test run under the lock.
  bool release() {
    const LockAbstr lock(*mutex_);
    return --count_ == 0;
  }

 private:
  std::unique_ptr<MutexAbstr> mutex_;
  std::int32_t count_ SYMLIST_GUARDED_BY(*mutex_);
};

template <typename T>
class ManagedPtr {
 public:
  using Deleter = void (*)(T*);

  // Takes ownership of `object` (which may be null). At the last release
  // `deleter` is called with the object pointer, null included; without a
  // deleter the object is deleted.
  explicit ManagedPtr(T* object, Deleter deleter = nullptr)
      : object_(object), block_(new CountBlock()), deleter_(deleter) {}

  // Handles are never copied: each is made once and released once.
  ManagedPtr(const ManagedPtr&) = delete;
  ManagedPtr& operator=(const ManagedPtr&) = delete;

  // A moved-from handle holds nothing and releases nothing.
  ManagedPtr(ManagedPtr&& other) noexcept
      : object_(other.object_), block_(other.block_), deleter_(other.deleter_) {
    other.object_ = nullptr;
    other.block_ = nullptr;
  }
  ManagedPtr& operator=(ManagedPtr&&) = delete;

  ~ManagedPtr() {
    if (block_ == nullptr || !block_->release()) return;
    if (deleter_ != nullptr) {
      deleter_(object_);
    } else {
      delete object_;
    }
    delete block_;
  }

  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_;
  CountBlock* block_;
  Deleter deleter_;
};

}  // namespace vorlan

#endif  // SYMLIST_SUPPORT_MANAGED_PTR_H_
