// Small text helpers shared by the command line and the symbols file parser.
#ifndef SYMLIST_SUPPORT_TEXT_H_
#define SYMLIST_SUPPORT_TEXT_H_

#include <string>
#include <string_view>

// Returns a copy of `text` in which the ASCII letters A to Z become a to z;
// every other byte, 0x80 and above included, is unchanged.
std::string toLower(std::string_view text);

// Writes toLower(text) into `out`, reusing its storage.
void toLowerInto(std::string_view text, std::string& out);

#endif  // SYMLIST_SUPPORT_TEXT_H_
