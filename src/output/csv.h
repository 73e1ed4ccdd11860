// The csv format's text (RFC 4180, LF line ends): the header line of
// kColumns' names, then one row a symbol. A field that holds a comma, a
// double quote, a CR or an LF is quoted, its quotes doubled; a field of
// none is empty.
#ifndef SYMLIST_OUTPUT_CSV_H_
#define SYMLIST_OUTPUT_CSV_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/columns.h"
#include "output/output_reader.h"

// Appends csv's header line.
void appendCsvHeader(std::string& out);

// Appends the csv line of `row`.
void appendCsvRow(const SymbolRow& row, std::string& out);

// Whether an old output that starts with `start` is csv: its first line is
// the header line, with an LF or a CR LF.
Signature csvSignature(std::string_view start);

// Reads the symbol column of a csv output (its first column, under the
// header line, which it skips) as it arrives in pieces cut anywhere, and
// appends each row's symbol to a list. Lenient: a quote inside a field
// that was not quoted, or after a closing quote, is taken as it stands; a
// CR right before a line end that no quote holds is dropped; empty lines
// (LF or CR LF) are no rows; a quote still open at the end closes there.
class CsvSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  // Its last row needs no line end.
  void finish() override;

 private:
  enum class State : std::uint8_t {
    kFieldStart,
    kPlain,          // in a field that was not quoted
    kQuoted,         // in a quoted field
    kQuoteInQuoted,  // right after a quote in a quoted field
  };

  // Takes `c`, which no quote holds: a comma ends the field.
  void plain(char c);
  void endRow();
  bool mine() const { return column_ == 0 && !header_; }

  State state_ = State::kFieldStart;
  bool header_ = true;  // the first row is the header line
  std::size_t column_ = 0;
  std::size_t rowBytes_ = 0;  // since the last line end
  bool lastPlainCr_ = false;  // the last byte was a CR that no quote holds
  std::string symbol_;
};

#endif  // SYMLIST_OUTPUT_CSV_H_
