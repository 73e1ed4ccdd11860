// Reads the two files of NASDAQ's symbol directory as they arrive.
//
// Each is text, one row per line (LF or CR LF), fields separated by '|'. The
// first line names the columns; rows are matched to them by name, so the
// columns may come in any order. The last non-empty line starts with
// "File Creation Time:"; without it the file was cut short.
//  - nasdaqlisted.txt: every row is a NASDAQ listing, its symbol in "Symbol".
//  - otherlisted.txt: the symbol is in "ACT Symbol", and "Exchange" says
//    where it is listed: A is NYSE American (AMEX), N is NYSE; the other
//    codes belong to neither and are skipped.
// Rows with "Test Issue" Y are skipped. Directory symbols write a class or
// warrant with '.' and a preferred with '$'; these become '/' and '^', the
// listing format's notation, and then the usual rewrite applies.
#ifndef SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
#define SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "support/symbols.h"

inline constexpr char kNasdaqListedFile[] = "nasdaqlisted.txt";
inline constexpr char kOtherListedFile[] = "otherlisted.txt";

// A directory file that is not in the expected shape: a missing header or
// column, a row of the wrong width, or no "File Creation Time:" line.
class DirectoryFormatError : public Failure {
 public:
  using Failure::Failure;
};

class DirectoryScanner {
 public:
  // Where each row's symbol goes: nasdaqlisted.txt rows to `nasdaq`,
  // otherlisted.txt rows to `amex` or `nyse` by exchange code. A null target
  // drops those rows. Symbols are rewritten by transformSymbol when
  // `transform` is true.
  struct Targets {
    SymbolList* nasdaq = nullptr;
    SymbolList* amex = nullptr;
    SymbolList* nyse = nullptr;
  };

  // `file` is kNasdaqListedFile or kOtherListedFile.
  DirectoryScanner(std::string_view file, bool transform, Targets targets);

  DirectoryScanner(const DirectoryScanner&) = delete;
  DirectoryScanner& operator=(const DirectoryScanner&) = delete;

  // Takes the next piece of the file. Throws DirectoryFormatError.
  void feed(std::string_view piece);

  // Ends the file. Throws DirectoryFormatError when it was cut short.
  void finish();

 private:
  void line(std::string_view text);
  void header(std::string_view text);
  void row(std::string_view text);

  bool other_;
  bool transform_;
  Targets targets_;
  bool headerSeen_ = false;
  bool footerSeen_ = false;
  std::size_t lineNumber_ = 0;
  std::size_t width_ = 0;  // fields per row
  std::size_t symbolColumn_ = 0;
  std::size_t testColumn_ = 0;
  std::size_t exchangeColumn_ = 0;
  std::string carry_;  // an unfinished line
  std::vector<std::string_view> fields_;
  std::string symbol_;
};

// Rewrites a directory symbol into the listing notation: every '.' becomes
// '/' and every '$' becomes '^'.
void directoryToListingNotation(std::string& symbol);

#endif  // SYMLIST_SOURCES_SYMBOL_DIRECTORY_H_
