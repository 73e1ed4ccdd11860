// The symbols file parser reads the symbols files named on the command line.
//
// A symbols file is 8-bit text. Lines end at LF; a CR right before the LF is
// not part of the line. Empty lines are skipped; a line that starts with "#"
// or "//" is a comment. Every other line is split at commas, semicolons,
// blanks and tabs; each remaining run of bytes is one symbol, kept byte for
// byte. Under the unique rule (symbols/unique_rule.h) a symbol that was
// already taken, ignoring the case of A-Z, from this or an earlier file is
// dropped.
//
// The first line of a file (after a byte-order mark) says what else it may
// be:
//  - a table, as a spreadsheet saves it in csv: a header of fields that
//    commas (or, where they name no symbol column, semicolons) separate,
//    one of them named symbol or ticker in any case, quoted or not. Its
//    symbols are that column's values, row by row, read by RFC 4180
//    (readers/csv_reader.h: quoted fields, doubled quotes, line ends in
//    quotes, CR LF); an empty value is no symbol. symlist's own csv is
//    such a table.
//  - symlist's own json: a line "[" and then one that starts with "{" or
//    "]". Its symbols are the objects' symbol members
//    (readers/json_reader.h).
//  - a spreadsheet or another binary document (it starts "PK\3\4": xlsx,
//    ods, zip; "\xD0\xCF\x11\xE0": xls; "%PDF-"): refused.
// A first line of more than kHeadLimit bytes is a line of symbols.
//
// Files are read in blocks, and a line may be of any length: beyond the
// symbols kept, memory holds one block, one unfinished symbol and at most
// the first kHeadLimit bytes of the file.
//
// Threads: a parser belongs to one thread at a time. It may be handed to
// another thread, which then calls parseFile, feed and endOfFile while no
// other thread touches it, and handed back once that thread is joined (the
// run waits on a std::future); takeSymbols follows on the thread that holds
// it. No member may be called from two threads at once.
#ifndef SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_
#define SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/output_reader.h"
#include "sources/notation.h"
#include "sources/symbols_file_tokens.h"
#include "support/error.h"
#include "support/managed_ptr.h"
#include "support/piece_carry.h"
#include "symbols/symbol_list.h"
#include "symbols/unique_rule.h"

namespace vorlan {

// A symbols file could not be opened or read. The reason names the file and
// gives the system's error text.
class FileSymbolsParserException : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace vorlan

// Rewrites each file token before it is stored.
class SymbolTransformer {
 public:
  virtual ~SymbolTransformer() = default;
  // Returns the text to store in place of `token`.
  virtual std::string transform(const std::string& token) = 0;
};

class FileSymbolsParser {
 public:
  // A parser that has read nothing yet. `transformer` may be null; it is
  // not owned.
  FileSymbolsParser(bool unique, SymbolTransformer* transformer);

  // Reads every file of `fileNames` in order. Throws
  // vorlan::FileSymbolsParserException when a file cannot be opened or read.
  FileSymbolsParser(const std::vector<std::string>& fileNames, bool unique,
                    SymbolTransformer* transformer);

  FileSymbolsParser(const FileSymbolsParser&) = delete;
  FileSymbolsParser& operator=(const FileSymbolsParser&) = delete;

  // Writes every file symbol as --normalize makes it in `notation`
  // (normalizeSymbol), before the unique rule; and a '#' that starts a
  // token after a blank or a tab starts a comment. REQUIRES: no file read
  // yet.
  void normalize(Notation notation) {
    normalize_ = notation;
    scan_.hashComments = true;
  }

  // Returns false for an empty name (nothing is read), true for a file read.
  // Throws vorlan::FileSymbolsParserException, also for lack of memory.
  bool parseFile(const std::string& name);

  // Takes the next piece of a file's text; endOfFile() ends the file, whose
  // last line needs no LF. Pieces may be cut anywhere. A UTF-8 byte-order
  // mark at the start of a file is skipped. Throws
  // vorlan::FileSymbolsParserException for a document that is no text.
  void feed(std::string_view piece);
  void endOfFile();

  // The longest first line that may make a file a table or json.
  static constexpr std::size_t kHeadLimit = 64 * 1024;

  // No more files come: frees what reading needs beyond the symbols. Call
  // at most once, after the last file.
  void noMoreFiles() {
    if (unique_) unique_->forgetSeen();
  }

  // The files that parseFile read, in order, each with the count of
  // symbols kept once it was read.
  const std::vector<SymbolsFileSpan>& fileSpans() const { return spans_; }

  // Hands over the list; the parser holds none afterwards, and reads no more.
  vorlan::ManagedPtr<SymbolList> takeSymbols();

  // As takeSymbols, as DistinctSymbols when the unique rule ran. Throws
  // std::logic_error for the unique rule with a transformer, which may give
  // two tokens the same text.
  FileSymbols takeFileSymbols();

 private:
  // parseFile, but for lack of memory, which throws std::bad_alloc.
  bool readFile(const std::string& name);
  // What a file is, as its first line says.
  enum class Kind : std::uint8_t { kUndecided, kWords, kTable, kJson };

  // feed() past the byte-order mark: the head until the kind is known,
  // then the kind's reader.
  void take(std::string_view piece);
  // Decides the kind from head_, the start of the file (all of it when
  // `atEnd`), and hands head_ on. Throws for a binary document.
  void decide(bool atEnd);
  // Hands `piece` to the reader of the file's kind.
  void read(std::string_view piece);
  // Stores the values that the table or json reader gave.
  void storeValues();
  // feed() of a file of words past the start of the file.
  void scanPiece(std::string_view piece);
  // Takes the symbols of `text`, which starts where the last scan stopped,
  // and returns how many of its bytes are done with; the rest (an unfinished
  // symbol, or a "/" that may start a comment) is to come again with what
  // follows it. With `atEnd`, the file ends with `text`.
  std::size_t scan(std::string_view text, bool atEnd);
  // Stores tokens_, views into `text`, normalized where asked for.
  void store(std::string_view text);
  // store() past the normalization.
  void keep(std::string_view text);

  std::unique_ptr<UniqueRule> unique_;  // none without the unique rule
  SymbolTransformer* transformer_;
  // The symbols, where the unique rule does not keep them: without it, or
  // with a transformer.
  std::unique_ptr<SymbolList> symbols_;

  // The UTF-8 byte-order mark, and how much of one the file started with
  // while fileStart_ (no byte of text has come yet).
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  bool fileStart_ = true;
  std::size_t bomSeen_ = 0;

  // The file's kind, the start of the file while it is undecided, the
  // reader of a table or json, and the values it gave since they were
  // last stored (one after another, each ending where valueEnds_ says).
  Kind kind_ = Kind::kUndecided;
  std::string head_;
  std::unique_ptr<OutputReader> table_;
  std::string values_;
  std::vector<std::size_t> valueEnds_;
  std::string name_;  // the file being read, for a refusal

  // --normalize: the notation, and the normalized tokens of a store().
  std::optional<Notation> normalize_;
  std::string normalized_;
  std::vector<std::size_t> normalizedEnds_;
  std::string oneNormalized_;

  // Where the scan of a file stands between pieces.
  PieceCarry carry_;
  TokenScan scan_;

  std::vector<SymbolsFileSpan> spans_;

  // Scratch space reused from piece to piece.
  std::vector<std::string_view> tokens_;
  std::vector<char> block_;
};

// Reads the files of `fileNames` and returns their symbols in file, line and
// token order. Throws vorlan::FileSymbolsParserException as the parser does.
// (The run itself calls parseFile a file at a time, so that regular files
// can be read while the listings download.)
vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer);

#endif  // SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_
