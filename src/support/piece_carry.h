// A text that arrives in pieces cut anywhere (a download, a file read a
// block at a time), handed to a scanner that takes what it can of each.
#ifndef SYMLIST_SUPPORT_PIECE_CARRY_H_
#define SYMLIST_SUPPORT_PIECE_CARRY_H_

#include <cstddef>
#include <string>
#include <string_view>

// Calls scan(text), which returns how many bytes at the start of `text` it
// is done with, on each piece. What a scan leaves is carried, and completed
// from the next piece a line at a time (up to and including its next LF)
// before it is scanned again; the rest of that piece is scanned where it
// lies. So only unfinished parts are copied, and a scanner that keeps its
// place in what it left visits each byte a bounded number of times.
class PieceCarry {
 public:
  template <typename Scan>
  void feed(std::string_view piece, Scan scan) {
    while (!carry_.empty() && !piece.empty()) {
      const std::size_t lf = piece.find('\n');
      const std::size_t line =
          lf == std::string_view::npos ? piece.size() : lf + 1;
      carry_.append(piece.substr(0, line));
      piece.remove_prefix(line);
      carry_.erase(0, scan(std::string_view(carry_)));
    }
    if (piece.empty()) return;
    carry_.assign(piece.substr(scan(piece)));
  }

  // What no scan was done with: at the end of the text, its unfinished
  // last part.
  std::string_view rest() const { return carry_; }

  void clear() { carry_.clear(); }

 private:
  std::string carry_;
};

#endif  // SYMLIST_SUPPORT_PIECE_CARRY_H_
