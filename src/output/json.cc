#include "output/json.h"

#include <algorithm>
#include <cstring>

#include "output/utf8.h"

namespace {

// The longest column name a key may hold.
constexpr std::size_t kLongestKey = 32;

}  // namespace

void writeJsonString(std::string_view bytes, RowSink& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  writeUtf8(bytes, out, [](char c, RowSink& to) {
    if (c == '"' || c == '\\') {
      to.put('\\');
      to.put(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      to.put("\\u00");
      to.put(kHex[c >> 4]);
      to.put(kHex[c & 0xF]);
    } else {
      to.put(c);
    }
  });
  out.put('"');
}

void writeJsonObject(const SymbolRow& row, std::span<const Column> columns,
                     RowSink& out) {
  out.put('{');
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.put(',');
    out.put('"');
    out.put(column(columns[i]).name);
    out.put("\":");
    const std::optional<Field>& field =
        row[static_cast<std::size_t>(columns[i])];
    if (!field) {
      out.put("null");
    } else if (field->bare) {
      out.put(field->text);
    } else {
      writeJsonString(field->text, out);
    }
  }
  out.put('}');
}

void JsonSymbolReader::feed(std::string_view piece) {
  const char* at = piece.data();
  const char* const end = at + piece.size();
  while (at < end) {
    // The bytes of a string that need no care go at once.
    if (state_ == State::kString) {
      const char* run = at;
      while (run < end && *run != '"' && *run != '\\' &&
             static_cast<unsigned char>(*run) >= 0x20) {
        ++run;
      }
      if (run > at) {
        if (symbolMember_) {
          flushSurrogate();
          symbol_.append(at, static_cast<std::size_t>(run - at));
        }
        at = run;
        continue;
      }
    }
    take(*at++);
  }
}

void JsonSymbolReader::finish() {
  if (state_ == State::kCr) {
    valid_ = false;  // a CR without its LF
  } else if (state_ != State::kClosed && state_ != State::kLineStart) {
    endLine();
  }
  if (!closed_) valid_ = false;
  state_ = State::kClosed;
}

void JsonSymbolReader::refuse() {
  valid_ = false;
  state_ = State::kSkip;
}

void JsonSymbolReader::endLine() {
  switch (state_) {
    case State::kLineEnd:
    case State::kSkip:
      break;
    case State::kAfterObject:
      lastComma_ = false;
      break;
    case State::kLineStart:
      // An empty line: the one of an array without objects.
      if (objects_ > 0 || closed_ || emptyLine_) valid_ = false;
      emptyLine_ = true;
      break;
    default:  // a line cut short
      valid_ = false;
      break;
  }
  state_ = closed_ && valid_ ? State::kClosed : State::kLineStart;
}

void JsonSymbolReader::endKey() {
  const std::optional<Column> found = columnNamed(key_);
  if (!found || members_.contains(*found)) {
    refuse();
    return;
  }
  members_.add(*found);
  symbolMember_ = *found == Column::kSymbol;
  state_ = State::kColon;
}

void JsonSymbolReader::take(char c) {
  if (c == '\n' && state_ != State::kCr) {
    endLine();
    return;
  }
  switch (state_) {
    case State::kMemberStart:
    case State::kKey:
    case State::kColon:
    case State::kValue:
    case State::kLiteral:
    case State::kNumber:
    case State::kAfterValue:
      takeInObject(c);
      return;
    case State::kString:
    case State::kEscape:
    case State::kUnicode:
      takeInString(c);
      return;
    default:
      takeBetweenObjects(c);
      return;
  }
}

// The array's lines: "[", then objects each on its line, each but the last
// followed by a comma, then "]"; line ends LF or CR LF.
void JsonSymbolReader::takeBetweenObjects(char c) {
  switch (state_) {
    case State::kFirst:
      if (c == '[') {
        state_ = State::kLineEnd;
      } else {
        refuse();
      }
      return;
    case State::kLineStart:
      if (c == '{') {
        if (closed_ || emptyLine_ || (objects_ > 0 && !lastComma_)) {
          valid_ = false;
        }
        members_ = ColumnSet();
        state_ = State::kMemberStart;
      } else if (c == ']') {
        if (closed_ || (objects_ > 0 && lastComma_)) valid_ = false;
        closed_ = true;
        state_ = State::kLineEnd;
      } else {
        takeLineEnd(c);
      }
      return;
    case State::kAfterObject:
      if (c == ',') {
        lastComma_ = true;
        state_ = State::kLineEnd;
      } else {
        takeLineEnd(c);
      }
      return;
    case State::kLineEnd:
      takeLineEnd(c);
      return;
    case State::kCr:
      if (c == '\n') {
        state_ = beforeCr_;  // the line ends as it would have at the LF
        endLine();
      } else {
        refuse();
      }
      return;
    case State::kClosed:
      valid_ = false;
      return;
    default:  // kSkip
      return;
  }
}

void JsonSymbolReader::takeLineEnd(char c) {
  if (c == '\r') {
    beforeCr_ = state_;
    state_ = State::kCr;
  } else {
    refuse();
  }
}

// An object's members: keys of symlist's columns, each a string, null,
// true, false or a number, the symbol a string.
void JsonSymbolReader::takeInObject(char c) {
  switch (state_) {
    case State::kMemberStart:
      if (c == '"') {
        key_.clear();
        state_ = State::kKey;
      } else {
        refuse();
      }
      return;
    case State::kKey:
      if (c == '"') {
        endKey();
      } else if (c == '\\' || key_.size() >= kLongestKey) {
        refuse();  // no column's name
      } else {
        key_ += c;
      }
      return;
    case State::kColon:
      if (c == ':') {
        state_ = State::kValue;
      } else {
        refuse();
      }
      return;
    case State::kValue:
      if (c == '"') {
        if (symbolMember_) symbol_.clear();
        state_ = State::kString;
      } else if (symbolMember_) {  // the symbol is a string
        refuse();
      } else if (c == 'n' || c == 't' || c == 'f') {
        literal_ = c == 'n' ? "ull" : c == 't' ? "rue" : "alse";
        state_ = State::kLiteral;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        state_ = State::kNumber;
      } else {
        refuse();
      }
      return;
    case State::kLiteral:
      if (*literal_ != c) {
        refuse();
      } else if (*++literal_ == '\0') {
        state_ = State::kAfterValue;
      }
      return;
    case State::kNumber:
      if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
          c == '+' || c == '-') {
        return;
      }
      state_ = State::kAfterValue;
      take(c);
      return;
    default:  // kAfterValue
      if (c == ',') {
        state_ = State::kMemberStart;
      } else if (c == '}') {
        if (!members_.contains(Column::kSymbol)) {
          valid_ = false;
        }
        ++objects_;
        state_ = State::kAfterObject;
      } else {
        refuse();
      }
      return;
  }
}

// A string value and its escapes; the symbol's is read back as a JSON
// reader reads it.
void JsonSymbolReader::takeInString(char c) {
  switch (state_) {
    case State::kString:
      if (c == '\\') {
        state_ = State::kEscape;
        escape_.assign(1, c);
        return;
      }
      if (c == '"') {
        if (symbolMember_) {
          flushSurrogate();
          emit(symbol_);
        }
        state_ = State::kAfterValue;
        return;
      }
      // A control character is escaped in JSON.
      valid_ = false;
      if (symbolMember_) {
        flushSurrogate();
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
      state_ = State::kString;
      const std::size_t at = kFrom.find(c);
      if (at == std::string_view::npos) valid_ = false;
      if (!symbolMember_) return;
      flushSurrogate();
      if (at == std::string_view::npos) {  // no escape: taken as it stands
        symbol_ += escape_;
      } else {
        symbol_ += kTo[at];
      }
      return;
    }
    default:  // kUnicode
      takeHexDigit(c);
      return;
  }
}

// A hex digit of \uXXXX.
void JsonSymbolReader::takeHexDigit(char c) {
  unsigned digit;
  if (c >= '0' && c <= '9') {
    digit = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    digit = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    digit = static_cast<unsigned>(c - 'A' + 10);
  } else {  // no escape: taken as it stands, and c read again
    valid_ = false;
    if (symbolMember_) {
      flushSurrogate();
      symbol_ += escape_;
    }
    state_ = State::kString;
    take(c);
    return;
  }
  escape_ += c;
  unit_ = unit_ << 4 | digit;
  if (escape_.size() == 6) {
    state_ = State::kString;
    if (symbolMember_) unicodeDone();
  }
}

void JsonSymbolReader::unicodeDone() {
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
