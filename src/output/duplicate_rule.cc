#include "output/duplicate_rule.h"

#include <exception>
#include <stdexcept>

// The filing thread's turn for one list. Made, it holds the next list in
// order once that is done (waiting for it, or not), unless the rule is
// closed or filing ahead stopped: then it holds no list, and the tables
// are not to be touched. Gone, it marks its list filed, however the filing
// ended, so that close() never waits for ever.
class SYMLIST_SCOPED_CAPABILITY DuplicateRule::Ticket {
 public:
  Ticket(DuplicateRule& rule, Wait wait) SYMLIST_ACQUIRE(rule.turn_)
      : rule_(rule) {
    const vorlan::LockAbstr lock(rule.mutex_);
    if (wait == Wait::kYes) {
      while (!rule.stopped() && !rule.nextDone())
        rule.changed_.wait(rule.mutex_);
    }
    holds_ = !rule.stopped() && rule.nextDone();
    if (holds_) {
      ++rule.taken_;
      rule.filing_ = true;
    }
  }

  ~Ticket() SYMLIST_RELEASE() {
    if (!holds_) return;
    const vorlan::LockAbstr lock(rule_.mutex_);
    rule_.filing_ = false;
    rule_.changed_.signalAll();
  }

  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  // Whether it holds a list to file.
  bool holds() const { return holds_; }

 private:
  DuplicateRule& rule_;
  bool holds_ = false;
};

DuplicateRule::AfterClose::AfterClose(DuplicateRule& rule) { rule.close(); }

DuplicateRule::DuplicateRule(std::span<const SymbolList> lists,
                             std::size_t slots)
    : tables_(lists, slots) {}

DuplicateRule::~DuplicateRule() = default;

void DuplicateRule::done(std::size_t index) {
  const vorlan::LockAbstr lock(mutex_);
  done_ |= std::uint32_t{1} << index;
  changed_.signalAll();
}

void DuplicateRule::close() {
  const vorlan::LockAbstr lock(mutex_);
  closed_ = true;
  changed_.signalAll();
  while (filing_) changed_.wait(mutex_);
}

bool DuplicateRule::fileOne(Wait wait) {
  const Ticket ticket(*this, wait);
  if (!ticket.holds()) return false;
  try {
    tables_.fileNext();
  } catch (const std::exception&) {
    // What a failed filing holds is freed before the write step starts
    // over.
    tables_.startOver();
    const vorlan::LockAbstr lock(mutex_);
    gaveUp_ = true;
  }
  return true;
}

void DuplicateRule::fileWhileDownloading() {
  while (fileOne(Wait::kYes)) {
  }
}

bool DuplicateRule::fileIfDoneForTest() { return fileOne(Wait::kNo); }

WriteFlags DuplicateRule::finish(const DistinctSymbols& fromFiles) {
  const AfterClose turn(*this);
  return tables_.finish(fromFiles.list());
}

bool DuplicateRule::gaveUpForTest() {
  const vorlan::LockAbstr lock(mutex_);
  return gaveUp_;
}

std::size_t DuplicateRule::filedForTest() {
  const AfterClose turn(*this);
  return tables_.filed();
}
