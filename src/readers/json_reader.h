// The reader of symlist's json output: the symbol member of each object,
// and whether a text is in its shape (json.h in output/ says how it is
// written).
#ifndef SYMLIST_READERS_JSON_READER_H_
#define SYMLIST_READERS_JSON_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/columns.h"
#include "readers/output_reader.h"

// Reads the symbol member of a json output as it arrives in pieces cut
// anywhere, and appends each object's symbol, its escapes undone (\uXXXX
// as UTF-8; a surrogate that is not one of a pair as U+FFFD), to `symbols`
// unless that is null. The text is symlist's json (valid()) when its
// lines (LF or CR LF) are "[", then objects, one a line, each but the last
// followed by a comma, then "]" (and an empty line where there is no
// object); each object's members are known columns (kColumns), each once,
// the symbol among them as a string, the others strings, null, true,
// false or numbers, with no blank anywhere. It reads on where the text is
// not, skipping the rest of a line it cannot read; a string that the end
// or a line end cuts short is no symbol.
class JsonSymbolReader final : public OutputReader {
 public:
  using OutputReader::OutputReader;

  void feed(std::string_view piece) override;
  void finish() override;
  bool valid() const override { return valid_; }
  bool refused() const override { return !valid_; }

 private:
  enum class State : std::uint8_t {
    kFirst,        // the start of the text: the '['
    kLineStart,    // at the start of a later line
    kMemberStart,  // after '{' or a member's comma: a key's quote
    kKey,          // in a key
    kColon,        // after a key
    kValue,        // after the colon
    kString,       // in a string value
    kEscape,       // right after a backslash
    kUnicode,      // in the four hex digits of \u
    kLiteral,      // in null, true or false
    kNumber,       // in a number
    kAfterValue,   // a member's comma or the object's end
    kAfterObject,  // the object's comma, or its line end
    kLineEnd,      // its line end only
    kCr,           // after a CR that may end a line: its LF
    kClosed,       // after the "]" line: nothing more
    kSkip,         // in a line that is not symlist's: to its end
  };

  // Takes the next byte, by where it stands.
  void take(char c);
  void takeBetweenObjects(char c);
  void takeLineEnd(char c);
  void takeInObject(char c);
  void takeInString(char c);
  void takeHexDigit(char c);
  // The text is not symlist's json: the rest of the line is skipped.
  void refuse();
  // A line ends (an LF, or the end of the text).
  void endLine();
  void endKey();
  void unicodeDone();
  // Appends U+FFFD for a high surrogate that no low one followed.
  void flushSurrogate();
  void appendCodePoint(std::uint32_t code);

  State state_ = State::kFirst;
  State beforeCr_ = State::kLineEnd;  // the state a CR came in
  bool valid_ = true;
  bool closed_ = false;      // the "]" line came
  bool emptyLine_ = false;   // the empty line of an array without objects
  std::size_t objects_ = 0;  // objects ended so far
  bool lastComma_ = false;   // the last object was followed by a comma
  ColumnSet members_;  // of the object being read
  std::string key_;
  Column member_ = Column::kSymbol;  // the member whose value is being read
  bool symbolMember_ = false;  // the value being read is the symbol's
  bool keeping_ = false;       // the value being read is kept
  std::string value_;
  const char* literal_ = nullptr;    // the rest of null, true or false
  std::string escape_;               // the escape so far, backslash included
  std::uint32_t unit_ = 0;           // the value of the \u digits so far
  std::uint32_t highSurrogate_ = 0;  // a high surrogate waiting for its pair
};

#endif  // SYMLIST_READERS_JSON_READER_H_
