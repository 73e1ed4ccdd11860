// The tokens of a symbols file: its lines split at delimiters, comments
// skipped (file_symbols_parser.h says the format). Two splitters that give
// the same tokens:
//  - scanTokens takes any text, a piece of a file cut anywhere, and keeps
//    its place between pieces;
//  - splitWholeLines takes a run of whole lines at 16 bytes a step, from bit
//    masks of the bytes that end tokens, two and a half times as fast as
//    scanTokens (the README's performance section gives the figures of
//    BM_SplitSymbolsFile), so the parser gives it every run of whole
//    lines.
#ifndef SYMLIST_SOURCES_SYMBOLS_FILE_TOKENS_H_
#define SYMLIST_SOURCES_SYMBOLS_FILE_TOKENS_H_

#include <cstddef>
#include <string_view>
#include <vector>

// Where scanTokens stands between two texts of one file: at a line start,
// inside a comment, or inside a token of which `tokenSeen` bytes were read,
// and whether the last byte read was a blank or a tab. With `hashComments`
// (--normalize), a token that starts with '#' right after a blank or a tab
// starts a comment to the end of its line too.
struct TokenScan {
  bool hashComments = false;
  bool lineStart = true;
  bool comment = false;
  bool blankBefore = false;
  std::size_t tokenSeen = 0;
};

// Appends the tokens of `text`, which starts where `scan` stands, to
// `tokens`, and returns how many bytes of `text` are done with; the rest
// (an unfinished token, or a "/" that may start a comment) is to come again
// with what follows it, and `scan` says where it stands. With `atEnd`, the
// file ends with `text` and all of it is done with.
std::size_t scanTokens(std::string_view text, bool atEnd, TokenScan& scan,
                       std::vector<std::string_view>& tokens);

// Appends the tokens of `text`, a run of whole lines each ended by an LF,
// to `tokens`.
void splitWholeLines(std::string_view text,
                     std::vector<std::string_view>& tokens);

#endif  // SYMLIST_SOURCES_SYMBOLS_FILE_TOKENS_H_
