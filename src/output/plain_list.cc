#include "output/plain_list.h"

void PlainListReader::feed(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) {
    // A symbol carried from the last piece holds no separator: the search
    // goes on where it stopped (a CR there may belong to a line end).
    const std::size_t done = visitEndedSymbols(
        text, [this](std::string_view symbol) { emit(symbol); },
        seen_ > 0 ? seen_ - 1 : 0);
    seen_ = text.size() - done;
    return done;
  });
}

void PlainListReader::finish() {
  if (!carry_.rest().empty()) emit(carry_.rest());
  carry_.clear();
  seen_ = 0;
}
