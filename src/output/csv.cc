#include "output/csv.h"

#include <algorithm>

#include "output/utf8.h"

namespace {

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

// The longest column name a header may hold.
constexpr std::size_t kLongestName = 32;

}  // namespace

void writeCsvHeader(std::span<const Column> columns, RowSink& out) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.put(',');
    out.put(column(columns[i]).name);
  }
  out.put('\n');
}

void writeCsvRow(const SymbolRow& row, std::span<const Column> columns,
                 RowSink& out) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.put(',');
    const std::optional<Field>& field =
        row[static_cast<std::size_t>(columns[i])];
    if (!field) continue;
    const bool quoted = needsQuotes(field->text);
    if (quoted) out.put('"');
    writeUtf8(field->text, out, [](char c, RowSink& to) {
      if (c == '"') to.put('"');
      to.put(c);
    });
    if (quoted) out.put('"');
  }
  out.put('\n');
}

void CsvSymbolReader::feed(std::string_view piece) {
  for (const char c : piece) take(c);
}

void CsvSymbolReader::take(char c) {
  if (state_ != State::kCr) ++rowBytes_;
  switch (state_) {
    case State::kFieldStart:
      if (c == '"') {
        state_ = State::kQuoted;
        return;
      }
      plain(c);
      return;
    case State::kPlain:
      if (c == '"') valid_ = false;
      plain(c);
      return;
    case State::kQuoted:
      if (c == '"') {
        state_ = State::kQuoteInQuoted;
      } else if (mine() || !headerDone_) {
        field_ += c;
      }
      return;
    case State::kQuoteInQuoted:
      if (c == '"') {  // a doubled quote
        state_ = State::kQuoted;
        if (mine() || !headerDone_) field_ += c;
        return;
      }
      if (c != ',' && c != '\n' && c != '\r') valid_ = false;
      plain(c);
      return;
    case State::kCr:
      if (c == '\n') {
        endRow();
        return;
      }
      // A CR that ends no line is a byte of the field.
      valid_ = false;
      state_ = State::kPlain;
      ++rowBytes_;
      if (mine() || !headerDone_) field_ += '\r';
      take(c);
      return;
  }
}

void CsvSymbolReader::plain(char c) {
  if (c == ',') {
    endField();
    state_ = State::kFieldStart;
    return;
  }
  if (c == '\n') {
    endRow();
    return;
  }
  if (c == '\r') {
    state_ = State::kCr;
    return;
  }
  state_ = State::kPlain;
  if (mine() || !headerDone_) field_ += c;
}

void CsvSymbolReader::finish() {
  if (state_ == State::kQuoted) valid_ = false;  // closes here
  if (state_ == State::kCr) valid_ = false;      // a CR without its LF
  if (rowBytes_ > 0) endRow();
  rowBytes_ = 0;
}

void CsvSymbolReader::endField() {
  if (!headerDone_) {
    if (field_.size() > kLongestName) valid_ = false;
    names_.push_back(std::move(field_));
  } else if (mine()) {
    emit(field_);
    given_ = true;
  }
  field_.clear();
  ++column_;
}

void CsvSymbolReader::endRow() {
  const bool blank = rowBytes_ <= 1;
  state_ = State::kFieldStart;
  rowBytes_ = 0;
  if (blank) {
    field_.clear();
    return;  // an empty line is no row
  }
  endField();
  if (!headerDone_) {
    endHeader();
  } else {
    if (column_ != columns_) valid_ = false;
    // A row too short for the symbol column gives an empty symbol.
    if (!given_) emit("");
  }
  column_ = 0;
  given_ = false;
}

void CsvSymbolReader::endHeader() {
  headerDone_ = true;
  columns_ = names_.size();
  ColumnSet seen;
  bool symbol = false;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::optional<Column> found = columnNamed(names_[i]);
    if (!found || seen.contains(*found)) {
      valid_ = false;
      continue;
    }
    seen.add(*found);
    if (*found == Column::kSymbol) {
      symbol = true;
      symbolColumn_ = i;
    }
  }
  if (!symbol) valid_ = false;
  names_ = std::vector<std::string>();
}
