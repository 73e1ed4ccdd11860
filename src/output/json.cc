#include "output/json.h"

#include "output/utf8.h"

namespace {

constexpr std::string_view kJsonPrefix = "{\"symbol\":\"";

}  // namespace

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

Signature jsonSignature(std::string_view start) {
  return signatureOf(start,
                     {std::string(kJsonStart) + std::string(kJsonPrefix)});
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
