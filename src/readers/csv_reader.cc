#include "readers/csv_reader.h"

namespace {

// The longest column name a header may hold.
constexpr std::size_t kLongestName = 32;

}  // namespace

CsvSymbolReader::CsvSymbolReader(Take take, char separator,
                                 bool (*symbolColumn)(std::string_view name))
    : OutputReader(std::move(take)),
      separator_(separator),
      symbolColumn_test_(symbolColumn) {}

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
      } else if (keeping()) {
        field_ += c;
      }
      return;
    case State::kQuoteInQuoted:
      if (c == '"') {  // a doubled quote
        state_ = State::kQuoted;
        if (keeping()) field_ += c;
        return;
      }
      if (c != separator_ && c != '\n' && c != '\r') valid_ = false;
      plain(c);
      return;
    case State::kCr:
      if (c == '\n') {
        endRow(/*atLineEnd=*/true);
        return;
      }
      // A CR that ends no line is a byte of the field.
      valid_ = false;
      state_ = State::kPlain;
      ++rowBytes_;
      if (keeping()) field_ += '\r';
      take(c);
      return;
  }
}

void CsvSymbolReader::plain(char c) {
  if (c == separator_) {
    endField();
    state_ = State::kFieldStart;
    return;
  }
  if (c == '\n') {
    endRow(/*atLineEnd=*/true);
    return;
  }
  if (c == '\r') {
    state_ = State::kCr;
    return;
  }
  state_ = State::kPlain;
  if (keeping()) field_ += c;
}

void CsvSymbolReader::finish() {
  if (state_ == State::kQuoted) valid_ = false;  // closes here
  if (state_ == State::kCr) valid_ = false;      // a CR without its LF
  if (rowBytes_ > 0) endRow(/*atLineEnd=*/false);
  rowBytes_ = 0;
}

void CsvSymbolReader::endField() {
  if (!headerDone_) {
    if (field_.size() > kLongestName) valid_ = false;
    names_.push_back(std::move(field_));
  } else {
    if (mine()) {
      emit(field_);
      given_ = true;
    }
    if (rowsWanted() && column_ < headerColumns_.size() &&
        headerColumns_[column_] && !field_.empty()) {
      rowField(*headerColumns_[column_], field_, false);
    }
  }
  field_.clear();
  ++column_;
}

void CsvSymbolReader::endRow(bool atLineEnd) {
  // One byte counted belongs to the line end, LF or CR LF: a row of one
  // byte at the end of the text, with none, is a row.
  const bool blank = rowBytes_ <= (atLineEnd ? 1u : 0u);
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
    if (rowsWanted()) endOfRow();
  }
  column_ = 0;
  given_ = false;
}

void CsvSymbolReader::endHeader() {
  headerDone_ = true;
  columns_ = names_.size();
  if (symbolColumn_test_ != nullptr) {
    for (std::size_t i = 0; i < names_.size() && !named_; ++i) {
      named_ = symbolColumn_test_(names_[i]);
      if (named_) symbolColumn_ = i;
    }
    names_ = std::vector<std::string>();
    return;
  }
  ColumnSet seen;
  bool symbol = false;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::optional<Column> found = columnNamed(names_[i]);
    headerColumns_.push_back(found && !seen.contains(*found) ? found
                                                             : std::nullopt);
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
  named_ = symbol;
  names_ = std::vector<std::string>();
}
