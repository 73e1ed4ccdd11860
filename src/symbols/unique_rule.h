// The unique rule of the symbols files, and the list it makes: a symbol
// already taken, ignoring the case of the ASCII letters A-Z, is dropped, so
// that no two symbols it keeps are equal even byte for byte. The write
// step's duplicate rule takes the file symbols as DistinctSymbols and looks
// them up instead of filing them; only a UniqueRule makes one.
#ifndef SYMLIST_SYMBOLS_UNIQUE_RULE_H_
#define SYMLIST_SYMBOLS_UNIQUE_RULE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/managed_ptr.h"
#include "symbols/symbol_list.h"
#include "symbols/symbol_set.h"
#include "symbols/symbols_file_span.h"

// A list of symbols no two of which are equal byte for byte.
class DistinctSymbols {
 public:
  const SymbolList& list() const { return *list_; }

  // The list, which need not stay distinct once it is handed out.
  vorlan::ManagedPtr<SymbolList> release() && { return std::move(list_); }

 private:
  friend class UniqueRule;
  explicit DistinctSymbols(vorlan::ManagedPtr<SymbolList> list)
      : list_(std::move(list)) {}

  vorlan::ManagedPtr<SymbolList> list_;
};

// The file symbols as the reader hands them over: distinct after the unique
// rule, else every symbol read, duplicates included.
using FileSymbols =
    std::variant<DistinctSymbols, vorlan::ManagedPtr<SymbolList>>;

// The list that `symbols` holds.
const SymbolList& listOf(const FileSymbols& symbols);

class UniqueRule {
 public:
  UniqueRule();

  UniqueRule(const UniqueRule&) = delete;
  UniqueRule& operator=(const UniqueRule&) = delete;

  // Drops from `tokens`, views into `text`, those already taken (by this
  // call or an earlier one), keeping the others in order, and takes them.
  // REQUIRES: forgetSeen() was not called.
  void keepNew(std::string_view text, std::vector<std::string_view>& tokens);

  // keepNew, and appends the tokens kept to the rule's own list.
  void append(std::string_view text, std::vector<std::string_view>& tokens);

  // The symbols that append() kept, in order; the rule holds none
  // afterwards and takes no more.
  DistinctSymbols takeSymbols();

  // No more tokens come: frees what keepNew() needs, and keeps what
  // append() kept for takeSymbols().
  void forgetSeen() { seen_.reset(); }

  // Makes room for `tokens` more distinct tokens without growing.
  // REQUIRES: forgetSeen() was not called.
  void expect(std::size_t tokens) { seen_->reserve(seen_->size() + tokens); }

  // How many symbols append() kept so far.
  std::size_t size() const { return symbols_ ? symbols_->size() : 0; }

 private:
  std::optional<SymbolSet> seen_;  // none once forgotten
  std::string lowered_;  // the text lower-cased, and 8 bytes of slack
  std::unique_ptr<SymbolList> symbols_;
};

#endif  // SYMLIST_SYMBOLS_UNIQUE_RULE_H_
