#include "output/formats.h"

namespace {

constexpr std::string_view kJsonPrefix = "{\"symbol\":\"";

// The length of the valid UTF-8 sequence that starts `bytes`, or 0 when
// its first byte starts none: no overlong form, no surrogate, nothing past
// U+10FFFF.
std::size_t utf8Length(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Appends `bytes` as UTF-8, each byte that is no part of valid UTF-8 as its
// Latin-1 character, and calls escape(c, out) for each ASCII byte instead
// of appending it.
template <typename Escape>
void appendUtf8(std::string_view bytes, std::string& out, Escape escape) {
  while (!bytes.empty()) {
    const std::size_t length = utf8Length(bytes);
    if (length == 1) {
      escape(bytes[0], out);
    } else if (length > 1) {
      out.append(bytes.substr(0, length));
    } else {
      const auto byte = static_cast<unsigned char>(bytes[0]);
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
}

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<Format> formatOfOutput(std::string_view start, bool whole) {
  std::string csv;
  appendCsvHeader(csv);
  std::string csvCrLf = csv;
  csvCrLf.insert(csvCrLf.size() - 1, 1, '\r');
  const std::string json = std::string(kJsonStart) + std::string(kJsonPrefix);
  bool undecided = false;
  for (const auto& [signature, format] :
       {std::pair<const std::string&, Format>{csv, Format::kCsv},
        {csvCrLf, Format::kCsv},
        {json, Format::kJson}}) {
    if (start.starts_with(signature)) return format;
    if (std::string_view(signature).starts_with(start)) undecided = true;
  }
  if (undecided && !whole) return std::nullopt;
  return Format::kSpaces;
}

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

void appendJsonString(std::string_view bytes, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  appendUtf8(bytes, out, [](char c, std::string& to) {
    if (c == '"' || c == '\\') {
      to += '\\';
      to += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      to += "\\u00";
      to += kHex[c >> 4];
      to += kHex[c & 0xF];
    } else {
      to += c;
    }
  });
  out += '"';
}

void appendJsonReadBack(std::string_view bytes, std::string& out) {
  appendUtf8(bytes, out, [](char c, std::string& to) { to += c; });
}

void appendJsonObject(const SymbolRow& row, std::string& out) {
  out += '{';
  for (const ColumnRow& column : kColumns) {
    if (column.id != Column::kSymbol) out += ',';
    out += '"';
    out += column.name;
    out += "\":";
    const std::optional<std::string_view>& field =
        row[static_cast<std::size_t>(column.id)];
    if (field) {
      appendJsonString(*field, out);
    } else {
      out += "null";
    }
  }
  out += '}';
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

void JsonSymbolReader::feed(std::string_view piece) {
  for (const char c : piece) take(c);
}

void JsonSymbolReader::finish() {
  state_ = State::kPrefix;
  matched_ = 0;
  symbol_.clear();
  escape_.clear();
  highSurrogate_ = 0;
}

void JsonSymbolReader::take(char c) {
  switch (state_) {
    case State::kPrefix:
      if (c == '\n') {
        matched_ = 0;
      } else if (c == kJsonPrefix[matched_]) {
        if (++matched_ == kJsonPrefix.size()) {
          state_ = State::kString;
          symbol_.clear();
        }
      } else {
        state_ = State::kSkip;
      }
      return;
    case State::kSkip:
      if (c == '\n') {
        state_ = State::kPrefix;
        matched_ = 0;
      }
      return;
    case State::kString:
      if (c == '\\') {
        state_ = State::kEscape;
        escape_.assign(1, c);
        return;
      }
      flushSurrogate();
      if (c == '"') {
        symbols_.push_back(symbol_);
        state_ = State::kSkip;
      } else if (c == '\n') {  // no JSON string holds one: no symbol
        state_ = State::kPrefix;
        matched_ = 0;
      } else {
        symbol_ += c;
      }
      return;
    case State::kEscape: {
      static constexpr std::string_view kFrom = "\"\\/bfnrt";
      static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
      escape_ += c;
      if (c == 'u') {
        state_ = State::kUnicode;
        unit_ = 0;
        return;
      }
      flushSurrogate();
      state_ = State::kString;
      const std::size_t at = kFrom.find(c);
      if (at == std::string_view::npos) {  // no escape: taken as it stands
        if (c == '\n') {
          state_ = State::kPrefix;
          matched_ = 0;
          return;
        }
        symbol_ += escape_;
      } else {
        symbol_ += kTo[at];
      }
      return;
    }
    case State::kUnicode: {
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {  // no escape: taken as it stands, and c read again
        flushSurrogate();
        symbol_ += escape_;
        state_ = State::kString;
        take(c);
        return;
      }
      escape_ += c;
      unit_ = unit_ << 4 | digit;
      if (escape_.size() == 6) unicodeDone();
      return;
    }
  }
}

void JsonSymbolReader::unicodeDone() {
  state_ = State::kString;
  if (unit_ >= 0xDC00 && unit_ <= 0xDFFF && highSurrogate_ != 0) {
    const std::uint32_t code =
        0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit_ - 0xDC00);
    highSurrogate_ = 0;
    appendCodePoint(code);
    return;
  }
  flushSurrogate();
  if (unit_ >= 0xD800 && unit_ <= 0xDBFF) {
    highSurrogate_ = unit_;
  } else if (unit_ >= 0xDC00 && unit_ <= 0xDFFF) {
    appendCodePoint(0xFFFD);
  } else {
    appendCodePoint(unit_);
  }
}

void JsonSymbolReader::flushSurrogate() {
  if (highSurrogate_ == 0) return;
  highSurrogate_ = 0;
  appendCodePoint(0xFFFD);
}

void JsonSymbolReader::appendCodePoint(std::uint32_t code) {
  if (code < 0x80) {
    symbol_ += static_cast<char>(code);
  } else if (code < 0x800) {
    symbol_ += static_cast<char>(0xC0 | code >> 6);
    symbol_ += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    symbol_ += static_cast<char>(0xE0 | code >> 12);
    symbol_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    symbol_ += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    symbol_ += static_cast<char>(0xF0 | code >> 18);
    symbol_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    symbol_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    symbol_ += static_cast<char>(0x80 | (code & 0x3F));
  }
}
