// The mutex, its scoped lock and a condition variable, annotated for Clang's
// thread safety analysis (thread_annotations.h), so that a field may say
// which mutex guards it. ManagedPtr guards its reference count with them;
// the duplicate rule guards the state it shares between threads.
//
// A mutex and a lock may be members and locals, or made by a factory and
// owned by the caller through a plain pointer.
#ifndef SYMLIST_SUPPORT_MUTEX_ABSTR_H_
#define SYMLIST_SUPPORT_MUTEX_ABSTR_H_

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "support/thread_annotations.h"

namespace vorlan {

class SYMLIST_CAPABILITY("mutex") MutexAbstr {
 public:
  MutexAbstr();
  virtual ~MutexAbstr();

  // Returns a new unlocked mutex; the caller owns it and deletes it.
  static MutexAbstr* make();

  // The number of mutexes alive.
  static long liveCount();

  MutexAbstr(const MutexAbstr&) = delete;
  MutexAbstr& operator=(const MutexAbstr&) = delete;

  void lock() SYMLIST_ACQUIRE() { mutex_.lock(); }
  void unlock() SYMLIST_RELEASE() { mutex_.unlock(); }

 private:
  friend class CondVarAbstr;

  std::mutex mutex_;
  static std::atomic<long> live_;
};

// Holds a mutex from its making until it goes.
class SYMLIST_SCOPED_CAPABILITY LockAbstr {
 public:
  explicit LockAbstr(MutexAbstr& mutex) SYMLIST_ACQUIRE(mutex) : mutex_(mutex) {
    mutex_.lock();
  }
  // Unlocks the mutex.
  virtual ~LockAbstr() SYMLIST_RELEASE() { mutex_.unlock(); }

  // Returns a new lock that holds `mutex` from now until the lock is deleted;
  // the caller owns it. REQUIRES: `mutex` outlives the lock.
  static LockAbstr* make(MutexAbstr& mutex);

  LockAbstr(const LockAbstr&) = delete;
  LockAbstr& operator=(const LockAbstr&) = delete;

 private:
  MutexAbstr& mutex_;
};

// Waits, with a mutex held, until another thread signals a change of what
// the mutex guards. Every wait on one variable names the same mutex.
class CondVarAbstr {
 public:
  CondVarAbstr() = default;

  CondVarAbstr(const CondVarAbstr&) = delete;
  CondVarAbstr& operator=(const CondVarAbstr&) = delete;

  // Releases `mutex` until a signal (or a spurious wake-up) and takes it
  // again: the caller checks its condition in a loop.
  void wait(MutexAbstr& mutex) SYMLIST_REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex.mutex_, std::adopt_lock);
    changed_.wait(lock);
    lock.release();
  }

  // Wakes every waiting thread.
  void signalAll() { changed_.notify_all(); }

 private:
  std::condition_variable changed_;
};

}  // namespace vorlan

#endif  // SYMLIST_SUPPORT_MUTEX_ABSTR_H_
