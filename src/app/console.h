// The lines symlist prints, in one home: the banner, the progress lines, the
// output step's lines and the fixed failure lines on standard output, which
// scripts match byte for byte, and the "symlist: <reason>" lines on
// standard error. Every line ends with std::endl, which flushes, so the two
// streams and the output file (when it is one of them) stay in order.
#ifndef SYMLIST_APP_CONSOLE_H_
#define SYMLIST_APP_CONSOLE_H_

#include <cstddef>
#include <ostream>
#include <string>

#include "market/listings.h"

class Console {
 public:
  Console(std::ostream& out, std::ostream& err);

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Standard output, for what was asked for: the help text.
  std::ostream& out() const { return out_; }

  // Leaves every line of standard output out from now on (--quiet); the
  // reasons of failures still go to standard error.
  void beQuiet() { quiet_ = true; }

  void banner() const;
  // The one line of --version, alone on standard output.
  void version(const std::string& line) const;
  // Before a listing is fetched, or its symbols are taken.
  void progress(const Listing& listing) const;
  void nothingToDo() const;
  // Before the output file is opened.
  void creatingOutput(const std::string& name) const;
  // Once the output file and the changes file are in place, before
  // outputComplete().
  void changesWritten(std::size_t added, std::size_t removed) const;
  // Once the output file is in place.
  void outputComplete() const;

  // The failures: the fixed line on standard output, then the reason on
  // standard error.
  void downloadFailed(const std::string& reason) const;
  void inputFailed(const std::string& reason) const;
  void outputFailed(const std::string& reason) const;
  void unexpectedError(const std::string& what) const;
  // The message and the help text on standard output, the message on
  // standard error.
  void commandLineError(const std::string& message,
                        const std::string& help) const;

 private:
  void failed(const char* line, const std::string& reason) const;
  // Where the console lines of standard output go.
  std::ostream& lines() const { return quiet_ ? none_ : out_; }

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_ = false;
  mutable std::ostream none_{nullptr};  // takes everything, writes nothing
};

#endif  // SYMLIST_APP_CONSOLE_H_
