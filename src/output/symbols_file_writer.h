// The output file: every symbol followed by one space, no line ends. The
// downloaded symbols come first, then the file symbols; unless duplicates are
// allowed, a symbol already written (compared byte for byte) is skipped.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <fstream>
#include <string>
#include <string_view>

#include "support/symbols.h"

// The output file could not be opened or written.
class SymbolsFileWriterException {};

class SymbolsFileWriter {
 public:
  // Creates or truncates the file `name`, announces it on standard output
  // (also when the open failed) and throws SymbolsFileWriterException if the
  // open failed.
  explicit SymbolsFileWriter(const std::string& name);

  SymbolsFileWriter(const SymbolsFileWriter&) = delete;
  SymbolsFileWriter& operator=(const SymbolsFileWriter&) = delete;

  // Writes `symbol` and one space.
  void write(std::string_view symbol) {
    pending_.append(symbol);
    pending_.push_back(' ');
    if (pending_.size() >= kBufferSize) writePending();
  }

  // Flushes what was written. Throws SymbolsFileWriterException if any write
  // or the flush failed.
  void finish();

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  // Hands the collected text to the stream in one piece.
  void writePending();

  std::ofstream out_;
  std::string pending_;
};

// Writes `downloaded` and then `fromFiles` to the file `outputFile` under the
// duplicate rule, using `written` as the set of symbols written so far, and
// announces the file and then its completion on standard output. Throws
// SymbolsFileWriterException when the file cannot be opened or written.
void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes, SymbolSet& written);

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
