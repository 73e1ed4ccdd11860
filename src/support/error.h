// The shape of symlist's own failures. Each kind of failure is a type of its
// own, thrown by value and caught once by the run, which prints the kind's
// fixed console line and the reason on standard error. None of them derives
// from std::exception, so the command line's guard, which turns library
// exceptions into CmdLineException, lets them pass unchanged.
#ifndef SYMLIST_SUPPORT_ERROR_H_
#define SYMLIST_SUPPORT_ERROR_H_

#include <string>
#include <utility>

class Failure {
 public:
  explicit Failure(std::string reason) : reason_(std::move(reason)) {}

  // One line that says what failed and why, for the user.
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Returns "`what`: " followed by the system's text for `errnoValue`.
std::string systemReason(const std::string& what, int errnoValue);

#endif  // SYMLIST_SUPPORT_ERROR_H_
