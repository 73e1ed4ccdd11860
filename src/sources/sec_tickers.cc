/*
 * Turns a JSON company file into Companies rows and fills the OTC listing from them.
 * SecTickers::fetch downloads the text, readSecTickers adds its rows, and fetch then walks the
 * companies for those flagged as OTC. Parsing comes in two steps, because "data" may stand before
 * "fields": Reader checks the JSON and stores names, values and row sizes, and only then are the
 * rows matched to the field names. Layout errors start as SecFormatError and leave fetch as
 * InternetException. check() has to pass before fetch is called.
 */
#include "sources/sec_tickers.h"

#include <array>
#include <optional>
#include <vector>

#include "support/text.h"

namespace {

// One value of a row: a string (its escapes undone), a number (as
// written), or a literal.
struct Scalar {
  // The kind is kept beside the text because 1 and "1" have the same text, and only the number may
  // be a cik.
  enum class Kind : std::uint8_t { kString, kNumber, kNull, kTrue, kFalse };
  Kind kind = Kind::kNull;
  // Empty for null, true and false, so a null name or exchange later reads as an empty string.
  std::string text;
};

// A strict reader of the one JSON object of the file.
class Reader {
 public:
  // Keeps a view, not a copy: the text has to outlive the Reader.
  explicit Reader(std::string_view text) : text_(text) {}

  // Has to return before fields() is used, as the checks at its end make sure that fields_ is set.
  // The members may come in any order.
  void read() {
    blanks();
    expect('{', "the file is no JSON object");
    elements('}',
             "the object is cut short or a member is not followed by ',' "
             "or '}'",
             [this] {
               const std::string key = string();
               blanks();
               expect(':', "a member's name is followed by no ':'");
               blanks();
               if (key == "fields") {
                 if (fields_) fail("\"fields\" twice");
                 fields_ = names();
               } else if (key == "data") {
                 if (sawData_) fail("\"data\" twice");
                 // A flag of its own, because an empty "data" array leaves values_ and rowSizes_
                 // just as empty as no "data" at all.
                 sawData_ = true;
                 rows();
               } else {
                 skipValue(1);
               }
             });
    blanks();
    if (at_ != text_.size()) fail("text after the object");
    if (!fields_) fail("no \"fields\"");
    if (!sawData_) fail("no \"data\"");
  }

  const std::vector<std::string>& fields() const { return *fields_; }
  const std::vector<Scalar>& values() const { return values_; }
  // How many values each row has, in order.
  const std::vector<std::size_t>& rowSizes() const { return rowSizes_; }

 private:
  // Bytes count from 1, and at_ is the next unread one. Where the offending byte is already taken,
  // as for a bad character in string(), the number is that of the byte after it.
  [[noreturn]] void fail(const std::string& why) const {
    throw SecFormatError(why + " (byte " + std::to_string(at_ + 1) + ")");
  }

  // The '\0' at the end equals none of the characters the callers look for, so they need no bounds
  // test of their own.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  // The end of the text is tested first, so a truncated file is reported as cut short and not with
  // `why`.
  void expect(char c, const char* why) {
    if (at_ >= text_.size()) fail("the file is cut short");
    if (text_[at_] != c) fail(why);
    ++at_;
  }

  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // The elements of an array or object whose opening bracket is read, up
  // to its `close`: each(), at the element's first byte, reads one; `cut`
  // is the failure where no ',' or `close` follows one.
  template <typename Each>
  void elements(char close, const char* cut, const Each& each) {
    blanks();
    if (peek() == close) {
      ++at_;
      return;
    }
    for (;;) {
      blanks();
      each();
      blanks();
      if (peek() != ',') break;
      // After a ',' another element has to follow: `close` is looked for only before the first one
      // and after each one, so [1,] fails inside each().
      ++at_;
    }
    expect(close, cut);
  }

  // ["cik","name",...]
  std::vector<std::string> names() {
    expect('[', "\"fields\" is no array");
    std::vector<std::string> names;
    elements(']', "\"fields\" is cut short or holds more than names",
             [this, &names] {
               // Tested before the name is added: 64 names pass and the 65th is refused.
               if (names.size() == kSecMaxFields) {
                 fail("more than " + std::to_string(kSecMaxFields) + " fields");
               }
               if (peek() != '"') fail("a field's name is no string");
               names.push_back(string());
             });
    return names;
  }

  // [[...],[...],...]
  void rows() {
    expect('[', "\"data\" is no array");
    elements(']',
             "\"data\" is cut short or a row is not followed by ',' or ']'",
             [this] { row(); });
  }

  // Appends the values to the flat values_ and their count to rowSizes_. The count is not compared
  // with the fields here, as "fields" may not have been read yet.
  void row() {
    if (peek() != '[') fail("a row of \"data\" is no array");
    ++at_;
    std::size_t count = 0;
    elements(']', "a row is cut short or a value is not followed by ',' or ']'",
             [this, &count] {
               if (count == kSecMaxFields) {
                 fail("a row of more than " + std::to_string(kSecMaxFields) +
                      " values");
               }
               values_.push_back(scalar());
               ++count;
             });
    rowSizes_.push_back(count);
  }

  // The first byte picks the form. A word such as nullx gets past literal(), but elements() then
  // refuses it, finding neither ',' nor the closing bracket after null.
  Scalar scalar() {
    const char c = peek();
    if (c == '"') return {Scalar::Kind::kString, string()};
    if (c == '-' || (c >= '0' && c <= '9')) {
      return {Scalar::Kind::kNumber, number()};
    }
    if (literal("null")) return {Scalar::Kind::kNull, ""};
    if (literal("true")) return {Scalar::Kind::kTrue, ""};
    if (literal("false")) return {Scalar::Kind::kFalse, ""};
    if (c == '[' || c == '{') fail("a value of a row is an array or object");
    if (at_ >= text_.size()) fail("the file is cut short");
    fail("a value is no JSON value");
  }

  // substr stops at the end of the text, so a truncated word simply does not match. It would throw
  // if at_ were past the end, which the reader never lets happen.
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // A number as JSON writes one, as written.
  std::string number() {
    const std::size_t start = at_;
    const auto digits = [this] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
        ++at_;
      }
      return at_ - from;
    };
    if (peek() == '-') ++at_;
    // A leading 0 stands alone: of 012 only the 0 is taken, and elements() then fails on the 1.
    if (peek() == '0') {
      ++at_;
    } else if (digits() == 0) {
      fail("a number without digits");
    }
    if (peek() == '.') {
      ++at_;
      if (digits() == 0) fail("a number without digits after its '.'");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (digits() == 0) fail("a number without digits in its exponent");
    }
    if (at_ - start > kSecMaxString) fail("a number past the cap");
    return std::string(text_.substr(start, at_ - start));
  }

  // A string, its escapes undone (\uXXXX as UTF-8).
  std::string string() {
    expect('"', "a name is no string");
    const std::size_t start = at_;
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("the file is cut short in a string");
      if (at_ - start > kSecMaxString) {
        fail("a string of more than " + std::to_string(kSecMaxString) +
             " bytes");
      }
      const char c = text_[at_++];
      if (c == '"') return out;
      // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would be negative and
      // pass for a control character.
      if (static_cast<unsigned char>(c) < 0x20) {
        fail("a control character in a string");
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("the file is cut short in a string");
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          appendUtf8(codePoint(), out);
          break;
        default:
          fail("an unknown escape in a string");
      }
    }
  }

  // The code point of a \u escape whose digits come next, a pair of
  // surrogates as one; a lone surrogate is U+FFFD.
  std::uint32_t codePoint() {
    const std::uint32_t first = hex4();
    if (first >= 0xD800 && first <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
      const std::size_t back = at_;
      at_ += 2;
      const std::uint32_t second = hex4();
      if (second >= 0xDC00 && second <= 0xDFFF) {
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
      }
      at_ = back;
    }
    if (first >= 0xD800 && first <= 0xDFFF) return 0xFFFD;
    return first;
  }

  std::uint32_t hex4() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= text_.size()) fail("the file is cut short in a string");
      const char c = text_[at_++];
      // Each digit adds four bits, the highest first: 00e9 goes through 0, 0 and 0xE to 0xE9.
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        fail("a \\u escape without four hex digits");
      }
    }
    return value;
  }

  // A member symlist does not read, at `depth` arrays and objects deep.
  void skipValue(int depth) {
    // Bounds the recursion, and with it the stack, however deep the file nests.
    if (depth > kSecMaxDepth) fail("nesting past the cap");
    const char c = peek();
    if (c != '[' && c != '{') {
      // The value is dropped, but it still has to be valid JSON.
      scalar();
      return;
    }
    const char close = c == '[' ? ']' : '}';
    ++at_;
    elements(close, "an array or object is cut short", [this, close, depth] {
      if (close == '}') {
        string();
        blanks();
        expect(':', "a member's name is followed by no ':'");
        blanks();
      }
      skipValue(depth + 1);
    });
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<std::vector<std::string>> fields_;
  bool sawData_ = false;
  // The values of all rows end to end; rowSizes_ tells where each row stops.
  std::vector<Scalar> values_;
  std::vector<std::size_t> rowSizes_;
};

}  // namespace

// Adds nothing until the whole text is parsed and the four fields are found. Rows are then checked
// and added one by one, so those before a refused row are already in `companies` when it throws.
void readSecTickers(std::string_view text, Companies& companies) {
  Reader reader(text);
  reader.read();
  const std::vector<std::string>& fields = reader.fields();
  // Gives a field's column. The search goes on after a match, to catch a name that stands twice;
  // fields with other names are allowed.
  const auto fieldAt = [&fields](std::string_view name) {
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] != name) continue;
      if (at)
        throw SecFormatError("the field \"" + std::string(name) + "\" twice");
      at = i;
    }
    if (!at) {
      throw SecFormatError("no field \"" + std::string(name) +
                           "\" in \"fields\"");
    }
    return *at;
  };
  const std::size_t cik = fieldAt("cik");
  const std::size_t name = fieldAt("name");
  const std::size_t ticker = fieldAt("ticker");
  const std::size_t exchange = fieldAt("exchange");
  const std::vector<Scalar>& values = reader.values();
  std::size_t first = 0;
  std::size_t number = 0;
  for (const std::size_t size : reader.rowSizes()) {
    // Counted before any row is skipped, so a failure names the row's place in the file, from 1.
    ++number;
    const auto fail = [number](const std::string& why) {
      throw SecFormatError("row " + std::to_string(number) +
                           " of \"data\": " + why);
    };
    // Keeps the row[...] reads below in bounds, as each column found is less than fields.size().
    if (size != fields.size()) {
      fail(std::to_string(size) + " values, where \"fields\" names " +
           std::to_string(fields.size()));
    }
    const Scalar* row = values.data() + first;
    // Moved on before the `continue` below, or a row without a ticker would shift all later ones.
    // With four fields the third row starts at value 8.
    first += size;
    // The text is the number as written, so -1, 1.0 and 1e3 all fail here on a byte that is no
    // digit.
    if (row[cik].kind != Scalar::Kind::kNumber ||
        row[cik].text.find_first_not_of("0123456789") != std::string::npos) {
      fail("the cik is no whole number");
    }
    if (row[ticker].kind != Scalar::Kind::kString) {
      fail("the ticker is no string");
    }
    if (row[name].kind != Scalar::Kind::kString &&
        row[name].kind != Scalar::Kind::kNull) {
      fail("the name is no string");
    }
    if (row[exchange].kind != Scalar::Kind::kString &&
        row[exchange].kind != Scalar::Kind::kNull) {
      fail("the exchange is no string");
    }
    const std::string_view symbol = trimBlanks(row[ticker].text);
    for (const char c : symbol) {
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
        fail("a blank or control character inside the ticker");
      }
    }
    if (symbol.empty()) continue;  // no ticker: nothing to join or list
    // A CIK as a number: no leading zeros ("0" stays).
    std::string_view digits = row[cik].text;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // A null name is stored as an empty one, and a null exchange is not OTC. The label's case
    // counts: "otc" is not OTC either.
    companies.add({.ticker = std::string(symbol),
                   .cik = std::string(digits),
                   .name = row[name].text,
                   .otc = row[exchange].text.starts_with("OTC")});
  }
}

SecTickers::SecTickers(const std::string& url, std::string contact)
    : url_(kUrlSetting, url), contact_(std::move(contact)) {}

void SecTickers::check() const {
  const auto refuse = [](const std::string& why) {
    throw InternetException(std::string(kContactSetting) + ": " + why +
                            " (the SEC asks each program that downloads its "
                            "files for a name and an e-mail address, as in "
                            "\"Jane Doe jane@example.com\")");
  };
  // Comes first, so that a contact not set is not reported as one without an '@'.
  if (contact_.empty()) refuse("not set");
  for (const unsigned char c : contact_) {
    // The contact goes unchanged into the User-Agent header, where a line break would end the
    // header line. Bytes from 0x80 up pass, as c is unsigned.
    if (c < ' ' || c == 0x7f) refuse("a control character in the value");
  }
  if (contact_.find('@') == std::string::npos) {
    refuse("the value holds no e-mail address (no '@')");
  }
  // Called only for its exception when the URL is refused.
  url_.get();
}

std::string SecTickers::userAgent() const {
  // SYMLIST_VERSION is joined to the literals beside it, so it has to be a string literal itself.
  return "symlist/" SYMLIST_VERSION " (" + contact_ + ")";
}

void SecTickers::fetch(CHTTPRequest& request, const ListingRules& rules,
                       Downloaded& out) const {
  const std::string& url = url_.get();
  std::string body;
  try {
    request.get(
        url, [&body](std::string_view piece) { body.append(piece); },
        userAgent());
  } catch (const InternetException& e) {
    // Only the wording of a 403 changes; the status is handed on for callers that look at it.
    if (e.status() == 403) {
      throw InternetException(
          e.reason() + " (the SEC refuses a program it cannot tell apart: " +
              kContactSetting + " names you to it)",
          e.status());
    }
    throw;
  }
  try {
    readSecTickers(body, out.companies);
  } catch (const SecFormatError& e) {
    throw InternetException(redactUrl(url) +
                            ": not the SEC's ticker file: " + e.reason());
  }
  // The companies were given strings of their own, so nothing below needs the text.
  body = std::string();
  // The file gives no security type, so --types keeps no OTC row.
  const std::size_t index = out.indexOf(ListingId::kOtc);
  // The companies are filled by now, so columns of other listings can use them even when there is
  // no OTC list to fill.
  if (index == out.lists.size() || rules.types) return;
  SymbolList& list = out.lists[index];
  // Where details are kept, they stand at the same index as their list.
  SymbolDetails* details = out.details.empty() ? nullptr : &out.details[index];
  for (std::size_t i = 0; i < out.companies.size(); ++i) {
    const Companies::Company& company = out.companies[i];
    if (!company.otc) continue;
    // Each OTC company adds one row to the details and one symbol to the list, in the same order,
    // which keeps the two in step.
    if (details != nullptr) {
      details->add(std::nullopt, static_cast<std::uint32_t>(i),
                   [&company](Column id) {
                     // Only these two columns get a value from here; the others are left without
                     // one.
                     switch (id) {
                       case Column::kName:
                         return std::optional<std::string_view>(company.name);
                       case Column::kListingSymbol:
                         return std::optional<std::string_view>(company.ticker);
                       default:
                         return std::optional<std::string_view>();
                     }
                   });
    }
    list.push_back(company.ticker);
  }
}
