// SymbolsFileSpan: which file symbols came from which symbols file.
#ifndef SYMLIST_SYMBOLS_SYMBOLS_FILE_SPAN_H_
#define SYMLIST_SYMBOLS_SYMBOLS_FILE_SPAN_H_

#include <cstddef>
#include <string>

// A symbols file that was read, and how many file symbols there were once
// it was: the symbols of a file run from the end of the file before it to
// its own.
struct SymbolsFileSpan {
  std::string name;  // as the command line gave it
  std::size_t end;
};

#endif  // SYMLIST_SYMBOLS_SYMBOLS_FILE_SPAN_H_
