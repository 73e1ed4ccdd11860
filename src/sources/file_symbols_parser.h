// The symbols file parser reads the symbols files named on the command line.
//
// A symbols file is 8-bit text. Lines end at LF; a CR right before the LF is
// not part of the line. Empty lines are skipped; a line that starts with "#"
// or "//" is a comment. Every other line is split at commas, semicolons,
// blanks and tabs; each remaining run of bytes is one symbol, kept byte for
// byte. Under the unique rule a symbol that was already taken, ignoring the
// case of A-Z, from this or an earlier file is dropped.
#ifndef SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_
#define SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_

#include <array>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/managed_ptr.h"
#include "support/symbols.h"

namespace vorlan {

// A symbols file could not be opened or read. The message is for diagnostics.
class FileSymbolsParserException {
 public:
  explicit FileSymbolsParserException(std::string message)
      : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace vorlan

// Rewrites each file token before it is stored.
class SymbolTransformer {
 public:
  virtual ~SymbolTransformer() = default;
  // Returns the text to store in place of `token`.
  virtual std::string transform(const std::string& token) = 0;
};

// Splits a text into the maximal runs of bytes that are not delimiters. The
// tokens are views into the text, which must outlive the tokenizer.
class Tokenizer {
 public:
  // A table that marks the delimiter bytes.
  using Delimiters = std::array<bool, 256>;
  static Delimiters delimiterTable(std::string_view delimiters);

  Tokenizer(std::string_view text, std::string_view delimiters);

  const std::vector<std::string_view>& tokens() const { return tokens_; }

  // Appends the tokens of `text` to `tokens`.
  static void split(std::string_view text, const Delimiters& delimiters,
                    std::vector<std::string_view>& tokens);

 private:
  std::vector<std::string_view> tokens_;
};

// The deleter of the handle that parseSymbolsFiles returns.
void deleteSymbolList(SymbolList* symbols);

class FileSymbolsParser {
 public:
  // Reads every file of `fileNames` in order. Throws
  // vorlan::FileSymbolsParserException when a file cannot be opened or read.
  // `transformer` may be null; it is not owned.
  FileSymbolsParser(const std::vector<std::string>& fileNames, bool unique,
                    SymbolTransformer* transformer);

  FileSymbolsParser(const FileSymbolsParser&) = delete;
  FileSymbolsParser& operator=(const FileSymbolsParser&) = delete;

  // Returns false for an empty name (nothing is read), true for a file read.
  bool parseFile(const std::string& name);

  // Hands every line of `stream` to parseLine. Throws
  // vorlan::FileSymbolsParserException on a read error.
  void parseStream(std::istream& stream);

  // Takes the symbols of one line. Lines hold no LF.
  void parseLine(std::string_view line);

  // Takes the symbols of a run of lines, each ended by an LF (a CR right
  // before it belongs to the line end) except perhaps the last.
  void parseLines(std::string_view text);

  // Hands over the list; the parser holds none afterwards.
  vorlan::ManagedPtr<SymbolList> takeSymbols();

 private:
  std::unique_ptr<SymbolList> symbols_;
  SymbolSet seen_;
  bool unique_;
  SymbolTransformer* transformer_;
  // Stores tokens_, views into `text`, under the unique rule.
  void storeTokens(std::string_view text);

  // Scratch space reused from line to line.
  std::vector<std::string_view> tokens_;
  std::string lowered_;
};

// Reads the files of `fileNames` and returns their symbols in file, line and
// token order. Throws vorlan::FileSymbolsParserException as the parser does.
vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer);

#endif  // SYMLIST_SOURCES_FILE_SYMBOLS_PARSER_H_
