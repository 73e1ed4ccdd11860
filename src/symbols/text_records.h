// TextRecords: rows of texts kept back to back, one record a row, each made
// in place in one SymbolList, so that a kept text costs its size once (and
// a byte or two): the details of downloaded symbols and the rows of an old
// output keep theirs so.
#ifndef SYMLIST_SYMBOLS_TEXT_RECORDS_H_
#define SYMLIST_SYMBOLS_TEXT_RECORDS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "symbols/symbol_list.h"

class TextRecords {
 public:
  // A field of a row: none, or a text with a mark that reads back with it.
  struct Field {
    std::optional<std::string_view> text;
    bool mark = false;
  };

  // Adds the row of `fields`. Throws as SymbolList::emplace_back does.
  void add(std::span<const Field> fields);

  std::size_t size() const { return records_.size(); }

  // Calls take(k, field) for each field k of row i, in order; the texts are
  // in the records' storage. REQUIRES: i < size(), and take reads as many
  // fields as the row was added with.
  template <typename Take>
  void forEach(std::size_t i, std::size_t fields, const Take& take) const {
    const std::string_view record = records_[i];
    std::size_t at = 0;
    for (std::size_t k = 0; k < fields; ++k) {
      std::size_t value = 0;
      for (unsigned shift = 0;; shift += 7) {
        const auto group = static_cast<unsigned char>(record[at++]);
        value |= std::size_t{group & 0x7fu} << shift;
        if (group < 0x80) break;
      }
      if (value == 0) {
        take(k, Field{});
        continue;
      }
      const std::size_t length = value / 2 - 1;
      take(k, Field{record.substr(at, length), (value & 1) != 0});
      at += length;
    }
  }

 private:
  // Each field (its length + 1) * 2 + its mark, 0 for none, in 7-bit
  // groups, low group first, the high bit set on each but the last; then
  // its bytes.
  SymbolList records_;
};

#endif  // SYMLIST_SYMBOLS_TEXT_RECORDS_H_
