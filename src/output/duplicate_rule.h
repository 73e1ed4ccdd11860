// DuplicateRule: the duplicate rule of the output file over the downloaded
// lists and the file symbols, on both cores, with the downloaded lists filed
// one by one while later ones still download (first_occurrences.h says
// what is written).
//
// Who calls what, on which thread:
//  - The downloading thread calls done(i) as each list i is complete; a
//    list never changes once done.
//  - The filing thread (the one that read the symbols files) calls
//    fileWhileDownloading(), which files the done lists in their order,
//    one Ticket each, until close() is called. Filing ahead only saves
//    time: where it fails (memory runs out), it stops and forgets what it
//    filed, and finish() files every list itself, so that the failure is
//    met and reported by the write step as it would be without filing
//    ahead.
//  - Any thread calls close() once no more lists come (all are done, or a
//    download failed); it returns once no list is being filed.
//  - The write step calls finish() once, which closes, files on its thread
//    and another what is not filed yet, and looks the file symbols up.
// The tables are touched only by whoever holds the filing turn: the filing
// thread while it holds a Ticket, then the write step; the turn passes
// under the mutex.
#ifndef SYMLIST_OUTPUT_DUPLICATE_RULE_H_
#define SYMLIST_OUTPUT_DUPLICATE_RULE_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "market/listings.h"
#include "output/first_occurrences.h"
#include "support/mutex_abstr.h"
#include "support/thread_annotations.h"
#include "symbols/symbol_list.h"
#include "symbols/unique_rule.h"

static_assert(kListingCount <= FirstOccurrences::kMaxLists,
              "the duplicate rule names a symbol of every listing's list");

class DuplicateRule {
 public:
  // The rule over `lists`, which must stay where they are while it lives;
  // `slots` as FirstOccurrences takes it. Throws std::length_error for
  // more lists than FirstOccurrences::kMaxLists.
  explicit DuplicateRule(std::span<const SymbolList> lists,
                         std::size_t slots = 0);
  // REQUIRES: closed, or fileWhileDownloading() never called.
  ~DuplicateRule();

  DuplicateRule(const DuplicateRule&) = delete;
  DuplicateRule& operator=(const DuplicateRule&) = delete;

  // List `index` is complete. The lists may be done in any order; they are
  // filed in theirs.
  void done(std::size_t index) SYMLIST_EXCLUDES(mutex_);

  // Files each done list, in order, until closed; returns once closed.
  void fileWhileDownloading() SYMLIST_EXCLUDES(mutex_, turn_);

  // Files the next list in order and returns true where it is done and
  // nothing closed the rule or stopped filing ahead; else returns false at
  // once. For the tests alone, which drive the order by hand.
  bool fileIfDoneForTest() SYMLIST_EXCLUDES(mutex_, turn_);

  // No more lists come: fileWhileDownloading() stops. Returns once no list
  // is being filed. May be called more than once.
  void close() SYMLIST_EXCLUDES(mutex_);

  // Closes, files the lists not filed yet (all of them where filing ahead
  // failed), then looks up `fromFiles`, on the calling thread and another
  // at once, and returns the flags. Throws std::bad_alloc, and
  // TooManySymbols for 2^32 symbols in all. Call once.
  WriteFlags finish(const DistinctSymbols& fromFiles)
      SYMLIST_EXCLUDES(mutex_, turn_);

  // Whether filing ahead failed and forgot what it filed. For the tests
  // alone.
  bool gaveUpForTest() SYMLIST_EXCLUDES(mutex_);

  // How many lists are filed. For the tests alone. REQUIRES: closed.
  std::size_t filedForTest() SYMLIST_EXCLUDES(mutex_, turn_);

 private:
  // Who may touch the tables: no lock, a turn that passes under mutex_.
  class SYMLIST_CAPABILITY("filing turn") Turn {};
  class Ticket;
  enum class Wait { kYes, kNo };

  // Files the next list under a Ticket made with `wait`; returns whether
  // it filed one.
  bool fileOne(Wait wait) SYMLIST_EXCLUDES(mutex_, turn_);

  // Whether no more lists are to be filed ahead.
  bool stopped() const SYMLIST_REQUIRES(mutex_) { return closed_ || gaveUp_; }
  // Whether the next list to file is done.
  bool nextDone() const SYMLIST_REQUIRES(mutex_) {
    return (done_ >> taken_ & 1) != 0;
  }

  // A turn on the tables for the write step, once closed.
  class SYMLIST_SCOPED_CAPABILITY AfterClose {
   public:
    explicit AfterClose(DuplicateRule& rule) SYMLIST_ACQUIRE(rule.turn_);
    ~AfterClose() SYMLIST_RELEASE() {}
  };

  vorlan::MutexAbstr mutex_;
  vorlan::CondVarAbstr changed_;
  std::uint32_t done_ SYMLIST_GUARDED_BY(mutex_) = 0;  // a bit a list
  std::size_t taken_ SYMLIST_GUARDED_BY(mutex_) = 0;   // lists taken to file
  bool filing_ SYMLIST_GUARDED_BY(mutex_) = false;     // a Ticket is out
  bool closed_ SYMLIST_GUARDED_BY(mutex_) = false;
  bool gaveUp_ SYMLIST_GUARDED_BY(mutex_) = false;  // filing ahead failed

  Turn turn_;
  FirstOccurrences tables_ SYMLIST_GUARDED_BY(turn_);
};

#endif  // SYMLIST_OUTPUT_DUPLICATE_RULE_H_
