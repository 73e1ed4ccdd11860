// A mutex and a scoped lock that are made by a factory and owned by the caller.
// ManagedPtr guards its reference count with them. Both are thin wrappers over
// std::mutex; the factory form lets callers hold them through plain pointers.
#ifndef SYMLIST_SUPPORT_MUTEX_ABSTR_H_
#define SYMLIST_SUPPORT_MUTEX_ABSTR_H_

#include <atomic>
#include <mutex>

namespace vorlan {

class MutexAbstr {
 public:
  virtual ~MutexAbstr();

  // Returns a new unlocked mutex; the caller owns it and deletes it.
  static MutexAbstr* make();

  // The number of mutexes made by make() and not yet deleted.
  static long liveCount();

  MutexAbstr(const MutexAbstr&) = delete;
  MutexAbstr& operator=(const MutexAbstr&) = delete;

 private:
  friend class LockAbstr;
  MutexAbstr();

  std::mutex mutex_;
  static std::atomic<long> live_;
};

class LockAbstr {
 public:
  // Unlocks the mutex.
  virtual ~LockAbstr();

  // Returns a new lock that holds `mutex` from now until the lock is deleted;
  // the caller owns it. REQUIRES: `mutex` outlives the lock.
  static LockAbstr* make(MutexAbstr& mutex);

  LockAbstr(const LockAbstr&) = delete;
  LockAbstr& operator=(const LockAbstr&) = delete;

 private:
  explicit LockAbstr(MutexAbstr& mutex);

  std::lock_guard<std::mutex> guard_;
};

}  // namespace vorlan

#endif  // SYMLIST_SUPPORT_MUTEX_ABSTR_H_
