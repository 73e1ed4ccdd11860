// The duplicate rule of the output file, on both cores: which symbols of the
// downloaded lists and of the file list are written.
//
// A downloaded symbol is written where it first occurs; a file symbol is
// written unless a downloaded symbol is equal to it. The file symbols come
// as DistinctSymbols, no two of them equal, so they are only looked up, and
// only the downloaded symbols are filed.
//
// The symbols are split between two tables by a cheap function of their
// bytes, so that a symbol and its repeats fall to the same table, and each
// symbol is hashed once. The split only shares out the work: symbols
// crafted to fall to one table cost that table's time, never more, since
// each table files by SipHash (symbols/symbol_table.h).
//
// The downloaded lists are filed one at a time, in their order, as each is
// complete: a list that is done early may be filed on one thread while the
// later ones still download; what remains is filed on two threads, one a
// table, and then the file symbols are looked up, also on two.
#ifndef SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
#define SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "symbols/symbol_list.h"
#include "symbols/unique_rule.h"

// More symbols than the tables can name.
class TooManySymbols : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Which symbols to write: 1 for a symbol to write, 0 for a repeat.
struct WriteFlags {
  std::vector<std::vector<std::uint8_t>> downloaded;  // one a list
  std::vector<std::uint8_t> files;
};

class FirstOccurrences {
 public:
  // The most downloaded lists the tables can name.
  static constexpr std::size_t kMaxLists = 8;

  // The rule over `downloaded`, whose lists are filed in order and must
  // stay where they are meanwhile. Each table starts with `slots` slots, or
  // with room for its share of as many symbols a list as the first list
  // filed holds, when 0; it grows as needed. Throws std::length_error for
  // more than kMaxLists lists.
  explicit FirstOccurrences(std::span<const SymbolList> downloaded,
                            std::size_t slots = 0);
  ~FirstOccurrences();

  FirstOccurrences(const FirstOccurrences&) = delete;
  FirstOccurrences& operator=(const FirstOccurrences&) = delete;

  // How many lists are filed.
  std::size_t filed() const { return flags_.downloaded.size(); }

  // Files the next list on the calling thread. REQUIRES: filed() is less
  // than the number of lists, and that list is complete. Throws
  // std::bad_alloc, and TooManySymbols for a list of 2^29 symbols or more;
  // the tables are then of no use: startOver().
  void fileNext();

  // Forgets every list filed, and frees the tables.
  void startOver();

  // Files the lists not yet filed, then looks up `fromFiles`, each on the
  // calling thread and another at once, and returns the flags. Throws
  // std::bad_alloc, and TooManySymbols for 2^32 symbols or more in all, or
  // a list of 2^29 or more. Call once.
  WriteFlags finish(const SymbolList& fromFiles);

 private:
  struct Tables;

  // Files list `list`: on one thread both tables' shares (`thread` 2), or
  // the share of table `thread`.
  void file(std::size_t list, unsigned thread);

  std::span<const SymbolList> downloaded_;
  std::size_t slots_;
  std::unique_ptr<Tables> tables_;  // made when the first list is filed
  WriteFlags flags_;
};

#endif  // SYMLIST_OUTPUT_FIRST_OCCURRENCES_H_
