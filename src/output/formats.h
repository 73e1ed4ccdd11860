// The layouts of the output file (--format), one row each in kFormats, and
// the one home of their rows' text: how a row of csv or json is written, and
// how a reader of the file reads a symbol back.
//
//  - spaces: each symbol followed by one blank; lines: by one LF.
//  - csv (RFC 4180, LF line ends): the header line of kColumns' names, then
//    one row a symbol. A field that holds a comma, a double quote, a CR or
//    an LF is quoted, its quotes doubled; a field of none is empty.
//  - json: one array of objects with kColumns' members, null for none, one
//    object a line. Valid UTF-8 passes as it is; a byte that is no part of
//    valid UTF-8 stands for the Latin-1 character of its value (0xE9 is
//    "é"), so that the text is always valid UTF-8 and valid JSON. '"', '\'
//    and the control characters below 0x20 are escaped.
#ifndef SYMLIST_OUTPUT_FORMATS_H_
#define SYMLIST_OUTPUT_FORMATS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/tables.h"
#include "symbols/symbol_list.h"

enum class Format : std::uint8_t { kSpaces, kLines, kCsv, kJson };

struct FormatRow {
  Format id;
  const char* name;  // as --format takes it
  const char* help;  // as the help text shows it
  // Whether its rows show what describes each symbol (kColumns).
  bool describes;
};

inline constexpr std::array<FormatRow, 4> kFormats = {{
    {Format::kSpaces, "spaces", "spaces (the default)", false},
    {Format::kLines, "lines", "lines (as --lines)", false},
    {Format::kCsv, "csv", "csv", true},
    {Format::kJson, "json", "json", true},
}};

static_assert(rowsInIdOrder(kFormats),
              "kFormats stands in the order of Format");

constexpr const FormatRow& format(Format id) {
  return kFormats[static_cast<std::size_t>(id)];
}

// The format that --format calls `name`, if any.
inline std::optional<Format> formatNamed(std::string_view name) {
  return idNamed(kFormats, name);
}

// The names of all formats, "spaces, lines, csv or json", or with `forHelp`
// their help texts.
inline std::string formatNames(bool forHelp = false) {
  return rowNames(kFormats, forHelp);
}

// The columns of a row of csv or json, in their order.
enum class Column : std::uint8_t { kSymbol, kName, kExchange, kType, kSource };

struct ColumnRow {
  Column id;
  const char* name;  // csv's header, json's member
};

inline constexpr std::array<ColumnRow, 5> kColumns = {{
    {Column::kSymbol, "symbol"},
    {Column::kName, "name"},
    {Column::kExchange, "exchange"},
    {Column::kType, "type"},
    {Column::kSource, "source"},
}};

static_assert(rowsInIdOrder(kColumns),
              "kColumns stands in the order of Column");

// One symbol with what describes it, a field by Column; none where a
// column says nothing of it.
using SymbolRow = std::array<std::optional<std::string_view>, kColumns.size()>;

// What json's array starts with, puts between two objects, and ends with.
inline constexpr std::string_view kJsonStart = "[\n";
inline constexpr std::string_view kJsonBetween = ",\n";
inline constexpr std::string_view kJsonEnd = "\n]\n";

// The format of an output that starts with `start`: kCsv when its first
// line is csv's header line (LF or CR LF), kJson when it starts as
// symlist's json does (kJsonStart and {"symbol":"), else kSpaces, which
// stands for spaces and lines alike. None while `start` is too short to
// tell, unless it is the `whole` output.
std::optional<Format> formatOfOutput(std::string_view start, bool whole);

// Appends csv's header line.
void appendCsvHeader(std::string& out);

// Appends the csv line of `row`.
void appendCsvRow(const SymbolRow& row, std::string& out);

// Appends the json object of `row`, without a line end.
void appendJsonObject(const SymbolRow& row, std::string& out);

// Appends `bytes` as a JSON string, quotes included.
void appendJsonString(std::string_view bytes, std::string& out);

// Appends what a JSON reader reads back from appendJsonString(bytes): the
// bytes with each that is no part of valid UTF-8 as its Latin-1 character.
void appendJsonReadBack(std::string_view bytes, std::string& out);

// A reader of an output: it appends the symbols of a text that arrives in
// pieces cut anywhere to one list.
class OutputReader {
 public:
  explicit OutputReader(SymbolList& symbols) : symbols_(symbols) {}
  virtual ~OutputReader() = default;

  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  // Takes the next piece of the text.
  virtual void feed(std::string_view piece) = 0;
  // Ends the text.
  virtual void finish() = 0;

 protected:
  SymbolList& symbols_;
};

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

// Reads the symbol member of a json output as symlist writes it: each line
// that starts with {"symbol":" gives the JSON string that follows, its
// escapes undone (\uXXXX as UTF-8; a surrogate that is not one of a pair as
// U+FFFD); other lines are skipped. Takes pieces cut anywhere.
class JsonSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  // A string that the end cuts short is no symbol.
  void finish() override;

 private:
  enum class State : std::uint8_t {
    kPrefix,   // matching the start of a line against the prefix
    kSkip,     // in a line that gives no symbol
    kString,   // in the symbol's string
    kEscape,   // right after a backslash
    kUnicode,  // in the four hex digits of \u
  };

  void take(char c);
  void unicodeDone();
  // Appends U+FFFD for a high surrogate that no low one followed.
  void flushSurrogate();
  void appendCodePoint(std::uint32_t code);

  State state_ = State::kPrefix;
  std::size_t matched_ = 0;  // bytes of the prefix matched
  std::string symbol_;
  std::string escape_;               // the escape so far, backslash included
  std::uint32_t unit_ = 0;           // the value of the \u digits so far
  std::uint32_t highSurrogate_ = 0;  // a high surrogate waiting for its pair
};

#endif  // SYMLIST_OUTPUT_FORMATS_H_
