#include "readers/json_reader.h"

#include "support/text.h"

namespace {

// The longest column name a key may hold.
constexpr std::size_t kLongestKey = 32;

}  // namespace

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
        if (keeping_) {
          flushSurrogate();
          value_.append(at, static_cast<std::size_t>(run - at));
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
  member_ = *found;
  symbolMember_ = *found == Column::kSymbol;
  keeping_ = symbolMember_ || rowsWanted();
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
      value_.clear();
      if (c == '"') {
        state_ = State::kString;
      } else if (symbolMember_) {  // the symbol is a string
        refuse();
      } else if (c == 'n' || c == 't' || c == 'f') {
        literal_ = c == 'n' ? "ull" : c == 't' ? "rue" : "alse";
        if (c != 'n') value_ += c;
        state_ = State::kLiteral;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        value_ += c;
        state_ = State::kNumber;
      } else {
        refuse();
      }
      return;
    case State::kLiteral:
      if (*literal_ != c) {
        refuse();
        return;
      }
      if (!value_.empty()) value_ += c;  // true or false, not null
      if (*++literal_ == '\0') {
        // null is none; true and false stand bare.
        if (rowsWanted() && !value_.empty()) rowField(member_, value_, true);
        state_ = State::kAfterValue;
      }
      return;
    case State::kNumber:
      if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
          c == '+' || c == '-') {
        value_ += c;
        return;
      }
      if (rowsWanted()) rowField(member_, value_, true);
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
        if (rowsWanted()) endOfRow();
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
        if (keeping_) flushSurrogate();
        if (symbolMember_) emit(value_);
        if (rowsWanted()) rowField(member_, value_, false);
        state_ = State::kAfterValue;
        return;
      }
      // A control character is escaped in JSON.
      valid_ = false;
      if (keeping_) {
        flushSurrogate();
        value_ += c;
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
      if (!keeping_) return;
      flushSurrogate();
      if (at == std::string_view::npos) {  // no escape: taken as it stands
        value_ += escape_;
      } else {
        value_ += kTo[at];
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
    if (keeping_) {
      flushSurrogate();
      value_ += escape_;
    }
    state_ = State::kString;
    take(c);
    return;
  }
  escape_ += c;
  unit_ = unit_ << 4 | digit;
  if (escape_.size() == 6) {
    state_ = State::kString;
    if (keeping_) unicodeDone();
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
  appendUtf8(code, value_);
}
