#include "output/csv.h"

namespace {

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

void appendCsvHeader(std::string& out) {
  for (const ColumnRow& column : kColumns) {
    if (column.id != Column::kSymbol) out += ',';
    out += column.name;
  }
  out += '\n';
}

void appendCsvRow(const SymbolRow& row, std::string& out) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    if (!row[i]) continue;
    const std::string_view field = *row[i];
    if (!needsQuotes(field)) {
      out.append(field);
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
}

Signature csvSignature(std::string_view start) {
  std::string header;
  appendCsvHeader(header);
  std::string crLf = header;
  crLf.insert(crLf.size() - 1, 1, '\r');
  return signatureOf(start, {header, crLf});
}

void CsvSymbolReader::feed(std::string_view piece) {
  for (const char c : piece) {
    if (c == '\n' && state_ != State::kQuoted) {
      endRow();
      continue;
    }
    ++rowBytes_;
    lastPlainCr_ = false;
    switch (state_) {
      case State::kFieldStart:
        if (c == '"') {
          state_ = State::kQuoted;
          continue;
        }
        plain(c);
        continue;
      case State::kPlain:
        plain(c);
        continue;
      case State::kQuoted:
        if (c == '"') {
          state_ = State::kQuoteInQuoted;
        } else if (mine()) {
          symbol_ += c;
        }
        continue;
      case State::kQuoteInQuoted:
        if (c == '"') {  // a doubled quote
          state_ = State::kQuoted;
          if (mine()) symbol_ += c;
          continue;
        }
        plain(c);
        continue;
    }
  }
}

void CsvSymbolReader::plain(char c) {
  if (c == ',') {
    ++column_;
    state_ = State::kFieldStart;
    return;
  }
  state_ = State::kPlain;
  lastPlainCr_ = c == '\r';
  if (mine()) symbol_ += c;
}

void CsvSymbolReader::finish() {
  if (rowBytes_ > 0) endRow();
}

void CsvSymbolReader::endRow() {
  const bool blank = rowBytes_ == 0 || (rowBytes_ == 1 && lastPlainCr_);
  if (!blank) {
    if (lastPlainCr_ && mine()) symbol_.pop_back();
    if (!header_) symbols_.push_back(symbol_);
    header_ = false;
  }
  state_ = State::kFieldStart;
  column_ = 0;
  rowBytes_ = 0;
  lastPlainCr_ = false;
  symbol_.clear();
}
