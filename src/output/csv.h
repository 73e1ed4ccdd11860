// The csv format's text (RFC 4180, LF line ends): the header line of the
// columns' names, then one row a symbol. Every field is written by json's
// rule, so that the file is valid UTF-8: valid UTF-8 passes, and a byte
// that is no part of it stands for its Latin-1 character (0xE9 is "é"). A
// field that holds a comma, a double quote, a CR or an LF is quoted, its
// quotes doubled; a field of none is empty.
#ifndef SYMLIST_OUTPUT_CSV_H_
#define SYMLIST_OUTPUT_CSV_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "output/output_reader.h"
#include "output/row_sink.h"

// Writes csv's header line of `columns`.
void writeCsvHeader(std::span<const Column> columns, RowSink& out);

// Writes the csv line of `row`'s `columns`.
void writeCsvRow(const SymbolRow& row, std::span<const Column> columns,
                 RowSink& out);

// Reads the symbol column of a csv output as it arrives in pieces cut
// anywhere: the header line names the columns, the symbol column among
// them, and each row after it gives its symbol, appended to `symbols`
// unless that is null. The text is symlist's csv (valid()) when the header
// names known columns (kColumns), each once, the symbol column among them,
// and every row after it has as many fields, each quoted as symlist quotes
// (a quote only around a whole field, its quotes doubled inside); lines
// end with LF or CR LF, and empty lines are no rows. It reads on where the
// text is not: a quote inside a field, or after a closing one, as it
// stands; a quote still open at the end closes there; without a header
// that names the symbol column, the first column.
class CsvSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  // Its last row needs no line end.
  void finish() override;
  bool valid() const override { return valid_ && headerDone_; }
  bool refused() const override { return !valid_; }

 private:
  enum class State : std::uint8_t {
    kFieldStart,
    kPlain,          // in a field that was not quoted
    kQuoted,         // in a quoted field
    kQuoteInQuoted,  // right after a quote in a quoted field
    kCr,             // right after a CR that no quote holds
  };

  // Takes `c` in the state it is in.
  void take(char c);
  // Takes `c`, which no quote holds: a comma ends the field, an LF the
  // row.
  void plain(char c);
  void endField();
  void endRow();
  void endHeader();
  bool mine() const { return column_ == symbolColumn_ && headerDone_; }

  State state_ = State::kFieldStart;
  bool valid_ = true;
  bool headerDone_ = false;
  std::size_t column_ = 0;          // of the field being read
  std::size_t rowBytes_ = 0;        // since the last line end
  std::size_t columns_ = 0;         // that the header names
  std::size_t symbolColumn_ = 0;    // where the header puts the symbol
  bool given_ = false;              // the row's symbol was given
  std::vector<std::string> names_;  // the header's fields so far
  std::string field_;               // the field being read, where kept
};

#endif  // SYMLIST_OUTPUT_CSV_H_
