// The reader of symlist's csv output: its symbol column, and whether a
// text is in its shape (csv.h in output/ says how it is written).
#ifndef SYMLIST_READERS_CSV_READER_H_
#define SYMLIST_READERS_CSV_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "readers/output_reader.h"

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
//
// It also reads a table as a spreadsheet saves it (a symbols file): fields
// separated by `separator`, the symbol column the first whose header
// `symbolColumn` accepts.
class CsvSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;
  // A reader of a table whose fields `separator` separates, its symbol
  // column the first whose name `symbolColumn` accepts, each symbol handed
  // to `take` (or none, to read the header alone: hasSymbolColumn()).
  CsvSymbolReader(Take take, char separator,
                  bool (*symbolColumn)(std::string_view name));

  void feed(std::string_view piece) override;
  // Its last row needs no line end.
  void finish() override;
  bool valid() const override { return valid_ && headerDone_; }
  bool refused() const override { return !valid_; }
  bool symbolAlone() const override { return headerDone_ && columns_ == 1; }

  // Whether the header, once read, named a symbol column (for a table whose
  // reader was given a test of its names).
  bool hasSymbolColumn() const { return headerDone_ && named_; }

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
  // Takes `c`, which no quote holds: a separator ends the field, an LF
  // the row.
  void plain(char c);
  void endField();
  // Ends the row, at a line end or at the end of the text.
  void endRow(bool atLineEnd);
  void endHeader();
  bool mine() const { return column_ == symbolColumn_ && headerDone_; }
  // Whether the byte of the field being read is kept: the header's, the
  // symbol's, and every field where rows are wanted.
  bool keeping() const { return !headerDone_ || mine() || rowsWanted(); }

  char separator_ = ',';
  // The test of a table's names, or null for symlist's columns.
  bool (*symbolColumn_test_)(std::string_view name) = nullptr;
  bool named_ = false;  // the header named the symbol column
  State state_ = State::kFieldStart;
  bool valid_ = true;
  bool headerDone_ = false;
  std::size_t column_ = 0;          // of the field being read
  std::size_t rowBytes_ = 0;        // since the last line end
  std::size_t columns_ = 0;         // that the header names
  std::size_t symbolColumn_ = 0;    // where the header puts the symbol
  bool given_ = false;              // the row's symbol was given
  std::vector<std::string> names_;  // the header's fields so far
  // The column that each field of the header names, where rows are
  // wanted; none for a name that is no column or names one again.
  std::vector<std::optional<Column>> headerColumns_;
  std::string field_;  // the field being read, where kept
};

#endif  // SYMLIST_READERS_CSV_READER_H_
