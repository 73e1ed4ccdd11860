// The output file: every symbol followed by one space, no line ends. The
// downloaded symbols come first, then the file symbols; unless duplicates are
// allowed, a symbol already written (compared byte for byte) is skipped.
//
// The file is replaced whole or not at all. A regular file, or a name that
// does not exist yet, is written to a new hidden file in the same directory,
// which is synced and then renamed over the target: readers see the old list
// or the new one, never a mix, and a failure or a signal (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE, SIGXFSZ) leaves the old file as it was and removes the
// hidden one. A symbolic link is followed and its target replaced; an
// existing file's permission bits, owner and group are kept where the process
// may set them. Anything else (a device, a FIFO, a terminal), or a target in
// a directory where no file can be made, is written in place.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <string>
#include <string_view>

#include "support/error.h"
#include "support/symbols.h"

// The output file could not be created, written or put in place. The reason
// names the file and gives the system's error text.
class SymbolsFileWriterException : public Failure {
 public:
  using Failure::Failure;
};

class SymbolsFileWriter {
 public:
  // Announces the file `name` on standard output, then opens it for writing.
  // Throws SymbolsFileWriterException if it cannot be opened.
  explicit SymbolsFileWriter(const std::string& name);
  // Without a finish(), leaves the target as it was where it can.
  ~SymbolsFileWriter();

  SymbolsFileWriter(const SymbolsFileWriter&) = delete;
  SymbolsFileWriter& operator=(const SymbolsFileWriter&) = delete;

  // Writes `symbol` and one space.
  void write(std::string_view symbol) {
    pending_.append(symbol);
    pending_.push_back(' ');
    if (pending_.size() >= kBufferSize) writePending();
  }

  // Writes out what is pending and puts the file in place. Throws
  // SymbolsFileWriterException on any failure.
  void finish();

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  void writePending();
  [[noreturn]] void fail(int errnoValue) const;
  void dropTemporary() noexcept;

  std::string name_;       // as the user gave it
  std::string target_;     // the file replaced: name_, links followed
  std::string temporary_;  // the hidden file, while it exists
  int fd_ = -1;
  std::string pending_;
};

// Writes `downloaded` and then `fromFiles` to the file `outputFile` under the
// duplicate rule, announcing the file and, once it is in place, its
// completion on standard output. Throws SymbolsFileWriterException when the
// file cannot be written, also for lack of memory while writing.
void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes);

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
