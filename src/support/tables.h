// What symlist's tables of rows share: each table is an array of rows keyed
// by an enum `id` (exchanges, notations, formats, security types), standing
// in the order of its keys; a set of keys is one bitset; a row is found by
// its `name`; and a list of the rows' names reads "a, b or c".
#ifndef SYMLIST_SUPPORT_TABLES_H_
#define SYMLIST_SUPPORT_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True iff row i of `rows` has the key i in its member `key`: a table may
// then be indexed by its keys. For a static_assert beside each table.
template <typename Row, std::size_t N, typename Key>
constexpr bool rowsInOrder(const std::array<Row, N>& rows, Key Row::*key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  }
  return true;
}

// rowsInOrder by the member `id`.
template <typename Row, std::size_t N>
constexpr bool rowsInIdOrder(const std::array<Row, N>& rows) {
  return rowsInOrder(rows, &Row::id);
}

// A set of the keys of a table of at most 32 rows.
template <typename Id>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Id> ids) {
    for (Id id : ids) add(id);
  }

  constexpr void add(Id id) { bits_ |= bit(id); }
  constexpr bool contains(Id id) const { return (bits_ & bit(id)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool operator==(const EnumSet&) const = default;

  // The members, in the order of their keys.
  std::vector<Id> ids() const {
    std::vector<Id> members;
    for (unsigned i = 0; i < 32; ++i) {
      if ((bits_ >> i) & 1) members.push_back(static_cast<Id>(i));
    }
    return members;
  }

 private:
  static constexpr std::uint32_t bit(Id id) {
    return std::uint32_t{1} << static_cast<unsigned>(id);
  }
  std::uint32_t bits_ = 0;
};

// "a, b or c": name(row) of each row of `rows`, in order, the last two
// joined by `last` ("or", "and").
template <typename Rows, typename Name>
std::string joinNames(const Rows& rows, Name name,
                      std::string_view last = "or") {
  std::string names;
  const std::size_t count = std::size(rows);
  std::size_t i = 0;
  for (const auto& row : rows) {
    if (i > 0) {
      if (i + 1 == count) {
        names.append(" ").append(last).append(" ");
      } else {
        names += ", ";
      }
    }
    names += name(row);
    ++i;
  }
  return names;
}

// The key of the row of `rows` whose member `name` is `name`, if any.
template <typename Rows>
auto idNamed(const Rows& rows, std::string_view name)
    -> std::optional<decltype(std::begin(rows)->id)> {
  for (const auto& row : rows) {
    if (name == row.name) return row.id;
  }
  return std::nullopt;
}

// "a, b or c": the member `name` of each row of `rows`, or with `forHelp`
// the member `help`.
template <typename Rows>
std::string rowNames(const Rows& rows, bool forHelp) {
  return joinNames(rows, [forHelp](const auto& row) -> std::string {
    if constexpr (requires { row.help; }) {
      if (forHelp) return row.help;
    }
    return row.name;
  });
}

#endif  // SYMLIST_SUPPORT_TABLES_H_
