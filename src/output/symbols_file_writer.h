// The output file: every symbol followed by one space (or, with --lines,
// one LF). The downloaded symbols come first, then the file symbols; unless
// duplicates are allowed, a symbol already written (compared byte for byte)
// is skipped. With --diff, the changes against the old output go to a file
// of their own (changes.h).
//
// Each file is put in place by ReplaceFile (support/replace_file.h):
// replaced whole or not at all, or written to the descriptor that its name
// reaches; both are written in full before either is put in place.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/changes.h"
#include "support/error.h"
#include "support/replace_file.h"
#include "support/symbols.h"

// The output file could not be created, written or put in place. The reason
// names the file and gives the system's error text.
class SymbolsFileWriterException : public Failure {
 public:
  using Failure::Failure;
};

class SymbolsFileWriter {
 public:
  // Opens the file `name` for writing, each symbol to be followed by
  // `separator`. Throws SymbolsFileWriterException if it cannot be opened.
  explicit SymbolsFileWriter(const std::string& name, char separator = ' ');

  SymbolsFileWriter(const SymbolsFileWriter&) = delete;
  SymbolsFileWriter& operator=(const SymbolsFileWriter&) = delete;

  // Writes `symbol` and the separator. Throws SymbolsFileWriterException.
  // REQUIRES: the 8 bytes at symbol.data() may be read, as they may for any
  // symbol of a SymbolList; a short symbol is copied as one word.
  void write(std::string_view symbol) {
    if (symbol.size() >= kBufferSize - used_) {
      flush();
      if (symbol.size() >= kBufferSize) return writeThrough(symbol);
    }
    char* to = buffer_.get() + used_;
    std::memcpy(to, symbol.data(), symbol.size() <= 8 ? 8 : symbol.size());
    used_ += symbol.size();
    buffer_[used_++] = separator_;
  }

  // Makes the file ready to be put in place (ReplaceFile::prepare).
  void prepare();
  // Puts the file in place, after prepare() if it was not called.
  void commit();

  // The file as it stands, opened for reading, or -1 when the new content
  // replaces none (ReplaceFile::openCurrent).
  int openCurrent() const;

 private:
  // As large as ReplaceFile's own buffer, so that a full buffer goes to the
  // file without a copy.
  static constexpr std::size_t kBufferSize = 1 << 20;

  // Hands the buffered text to the file.
  void flush();
  // Writes a symbol too long for the buffer, and its space.
  void writeThrough(std::string_view symbol);

  std::string name_;
  char separator_;
  std::optional<ReplaceFile> file_;
  std::unique_ptr<char[]> buffer_;  // kBufferSize and 8 bytes of slack
  std::size_t used_ = 0;
};

// What goes with the output beyond its symbols.
struct OutputOptions {
  bool lines = false;    // an LF after each symbol instead of a blank
  std::string diffFile;  // where the changes go (--diff), or empty
};

// Writes `downloaded` and then `fromFiles` to the file `outputFile`, and
// the changes when `options` ask for them; on return both files are in
// place. Distinct file symbols mean the duplicate rule: a symbol already
// written is skipped. Otherwise (duplicates allowed) every symbol is
// written. Throws SymbolsFileWriterException when a file cannot be read or
// written, also for lack of memory; neither file has changed then, but for
// what went to a descriptor, a device or a FIFO.
std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        const SymbolList& downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options = {});

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
