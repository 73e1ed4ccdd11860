// The output file: every symbol followed by one space, no line ends. The
// downloaded symbols come first, then the file symbols; unless duplicates are
// allowed, a symbol already written (compared byte for byte) is skipped.
//
// The file is put in place by ReplaceFile (support/replace_file.h): replaced
// whole or not at all, or written to the descriptor that its name reaches.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
  // Opens the file `name` for writing. Throws SymbolsFileWriterException if
  // it cannot be opened.
  explicit SymbolsFileWriter(const std::string& name);

  SymbolsFileWriter(const SymbolsFileWriter&) = delete;
  SymbolsFileWriter& operator=(const SymbolsFileWriter&) = delete;

  // Writes `symbol` and one space. Throws SymbolsFileWriterException.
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
    buffer_[used_++] = ' ';
  }

  // Puts the file in place. Throws SymbolsFileWriterException on any failure.
  void finish();

 private:
  // As large as ReplaceFile's own buffer, so that a full buffer goes to the
  // file without a copy.
  static constexpr std::size_t kBufferSize = 1 << 20;

  // Hands the buffered text to the file.
  void flush();
  // Writes a symbol too long for the buffer, and its space.
  void writeThrough(std::string_view symbol);

  std::string name_;
  std::optional<ReplaceFile> file_;
  std::unique_ptr<char[]> buffer_;  // kBufferSize and 8 bytes of slack
  std::size_t used_ = 0;
};

// Writes `downloaded` and then `fromFiles` to the file `outputFile`; on
// return the file is in place. Distinct file symbols mean the duplicate
// rule: a symbol already written is skipped. Otherwise (duplicates allowed)
// every symbol is written. Throws SymbolsFileWriterException when the file
// cannot be written, also for lack of memory while writing.
void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded,
                      const FileSymbols& fromFiles);

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
