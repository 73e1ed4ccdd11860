// Work that runs beside the caller: on a thread of its own while the caller
// goes on, or, where no thread can be started (a tight limit of processes or
// of address space), on the caller's thread once it waits for it.
#ifndef SYMLIST_SUPPORT_BESIDE_H_
#define SYMLIST_SUPPORT_BESIDE_H_

#include <future>
#include <system_error>
#include <utility>

template <typename Result>
class Beside {
 public:
  // Starts `work`, a callable that returns a Result.
  template <typename Work>
  explicit Beside(Work work) {
    try {
      future_ = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
      future_ = std::async(std::launch::deferred, std::move(work));
    }
  }

  // Waits for the work, or does it, and returns its result; what it threw
  // is thrown here. Call once. A Beside that goes without a wait() waits
  // for a thread of its own as it goes.
  Result wait() { return future_.get(); }

 private:
  std::future<Result> future_;
};

#endif  // SYMLIST_SUPPORT_BESIDE_H_
