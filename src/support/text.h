// Small text helpers shared by the command line, the listing sources, the
// HTTP layer and the symbols file parser.
#ifndef SYMLIST_SUPPORT_TEXT_H_
#define SYMLIST_SUPPORT_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

// Returns a copy of `text` in which the ASCII letters A to Z become a to z;
// every other byte, 0x80 and above included, is unchanged.
std::string toLower(std::string_view text);

// Writes toLower(text) into `out`, reusing its storage.
void toLowerInto(std::string_view text, std::string& out);

// Returns true iff toLower(text) starts with `lowerPrefix`, which is lower
// case already ("HTTPS://x" starts with "https://").
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix);

// `url`, with or without a scheme, with the password of its user
// information shown as "***". The user information ends at the last '@',
// so that a password may hold any character ('/', '?', '#' and '@'
// included); its user name, before the ':', holds no '/', '?' or '#', so
// that an '@' in a path, query or fragment ("h/p@x", "h#a:b@c") is no user
// information. Where a port and a path cannot be told from a password
// ("h:8080/p@x"), the text is masked.
std::string redactUrl(std::string_view url);

// The host (and port) of `url`, with or without a scheme, without its user
// information and path.
std::string urlHost(std::string_view url);

// `text` without the blanks (spaces and tabs) at its ends.
std::string_view trimBlanks(std::string_view text);

// Appends the UTF-8 bytes of the code point `code` (at most U+10FFFF) to
// `out`.
void appendUtf8(std::uint32_t code, std::string& out);

#endif  // SYMLIST_SUPPORT_TEXT_H_
