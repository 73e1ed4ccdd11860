// SymbolsFileWriter: a file of symlist's, the output or the changes file,
// written through one buffer and put in place by ReplaceFile
// (files/replace_file.h): replaced whole or not at all, or written to the
// descriptor that its name reaches.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <cstring>
#include <string>
#include <string_view>

#include "files/replace_file.h"
#include "output/row_sink.h"
#include "support/error.h"

// The output file or the changes file could not be created, written, read
// or put in place. The reason names the file and gives the system's error
// text.
class SymbolsFileWriterException : public Failure {
 public:
  using Failure::Failure;
};

// A file of symlist's, written through one buffer, the ReplaceFile's.
class SymbolsFileWriter {
 public:
  // Opens the file `name` for writing. Throws ReplaceFileError.
  explicit SymbolsFileWriter(const std::string& name) : file_(name) {}

  SymbolsFileWriter(const SymbolsFileWriter&) = delete;
  SymbolsFileWriter& operator=(const SymbolsFileWriter&) = delete;

  // Writes `symbol` and then `end`. Throws ReplaceFileError.
  // REQUIRES: the 8 bytes at symbol.data() may be read, as they may for any
  // symbol of a SymbolList; a short symbol is copied as one word.
  void writeSymbol(std::string_view symbol, char end) {
    if (symbol.size() >= kLarge) {
      file_.write(symbol);
      file_.write(std::string_view(&end, 1));
      return;
    }
    char* to = file_.room(symbol.size() + 8);
    std::memcpy(to, symbol.data(), symbol.size() <= 8 ? 8 : symbol.size());
    to[symbol.size()] = end;
    file_.wrote(symbol.size() + 1);
  }

  // Writes `bytes`. Throws ReplaceFileError.
  void write(std::string_view bytes) { file_.write(bytes); }

  // Room for `n` more bytes at least, and the claim of what was written
  // there: ReplaceFile::room and wrote.
  char* room(std::size_t n) { return file_.room(n); }
  void wrote(std::size_t n) { file_.wrote(n); }

  // ReplaceFile::prepare, commit and openCurrent.
  void prepare() { file_.prepare(); }
  void commit() { file_.commit(); }
  UniqueFd openCurrent() const { return file_.openCurrent(); }

 private:
  // A symbol this long goes to the file by ReplaceFile::write, which needs
  // no room of its size.
  static constexpr std::size_t kLarge = std::size_t{1} << 16;

  ReplaceFile file_;
};

// A RowSink into a writer's buffer, for one row: nothing else may be
// written to the writer while it lives. Throws ReplaceFileError.
class FileRowSink final : public RowSink {
 public:
  explicit FileRowSink(SymbolsFileWriter& out) : out_(out) {}
  // Claims what was written.
  ~FileRowSink() { claim(); }

 private:
  static constexpr std::size_t kWindow = 4096;

  void claim() {
    if (at_ != nullptr) out_.wrote(static_cast<std::size_t>(at_ - start_));
    at_ = end_ = nullptr;
  }
  void refill() override {
    claim();
    start_ = at_ = out_.room(kWindow);
    end_ = at_ + kWindow;
  }

  SymbolsFileWriter& out_;
  char* start_ = nullptr;  // where the window starts
};

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
