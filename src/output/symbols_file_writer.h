// The output file, in one of the formats of formats.h: every symbol
// followed by one space or one LF, or a row of csv or json a symbol with
// what describes it. The downloaded symbols come first, then the file
// symbols; unless duplicates are allowed, a symbol already written
// (compared byte for byte) is skipped, with its row. With --diff, the
// changes against the old output go to a file of their own (changes.h).
//
// Each file is written through a SymbolsFileWriter and put in place by
// ReplaceFile (files/replace_file.h): replaced whole or not at all, or
// written to the descriptor that its name reaches. Both are written in full
// before either is put in place.
#ifndef SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
#define SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/replace_file.h"
#include "output/changes.h"
#include "output/duplicate_rule.h"
#include "output/formats.h"
#include "market/symbol_details.h"
#include "support/error.h"
#include "symbols/symbol_list.h"
#include "symbols/unique_rule.h"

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

// What goes with the output beyond its symbols.
struct OutputOptions {
  Format format = Format::kSpaces;
  std::string diffFile;  // where the changes go (--diff), or empty
};

// The details of the symbols, for a format that shows them; a column of
// which nothing is known is none.
struct OutputDetails {
  // One a downloaded list, an entry a symbol.
  std::span<const SymbolDetails> downloaded;
  // The files read, in order, that the file symbols came from.
  const std::vector<SymbolsFileSpan>* files = nullptr;
};

// Writes the `downloaded` lists, one after another, and then `fromFiles`
// to the file `outputFile`, and the changes when `options` ask for them;
// on return both files are in place. With `rule`, the duplicate rule over
// `downloaded` (which may have filed some of them already), a symbol
// already written is skipped, and `fromFiles` must be DistinctSymbols;
// without it, every symbol is written. Throws SymbolsFileWriterException
// when a file cannot be read or written, also for lack of memory; neither
// file has changed then, but for what went to a descriptor, a device or a
// FIFO. An end signal that comes while the two files are put in place
// takes effect once both are.
std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        std::span<const SymbolList> downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options = {},
                                        const OutputDetails& details = {},
                                        DuplicateRule* rule = nullptr);

#endif  // SYMLIST_OUTPUT_SYMBOLS_FILE_WRITER_H_
