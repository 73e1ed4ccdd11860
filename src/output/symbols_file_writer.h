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
    char* to = file_.room(symbol.size() + 8);
    std::memcpy(to, symbol.data(), symbol.size() <= 8 ? 8 : symbol.size());
    to[symbol.size()] = end;
    file_.wrote(symbol.size() + 1);
  }

  // Writes `bytes`. Throws ReplaceFileError.
  void write(std::string_view bytes) { file_.write(bytes); }

  // ReplaceFile::prepare, commit and openCurrent.
  void prepare() { file_.prepare(); }
  void commit() { file_.commit(); }
  UniqueFd openCurrent() const { return file_.openCurrent(); }

 private:
  ReplaceFile file_;
};

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
