// Small text helpers shared by the command line, the listing sources, the
// HTTP layer and the symbols file parser.
#ifndef SYMLIST_SUPPORT_TEXT_H_
#define SYMLIST_SUPPORT_TEXT_H_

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

#endif  // SYMLIST_SUPPORT_TEXT_H_
