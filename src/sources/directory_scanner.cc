/*
 * Cuts a symbol directory file, fed in pieces, into lines, and turns the rows that the rules keep
 * into symbols and, where asked, details. Pieces go through carry_ to scan, which hands each whole
 * line to line; the first becomes the header and later ones rows or the footer. The header must
 * come first, since rows are read by the positions and the width it leaves behind. finish must
 * follow the last piece: it takes a last line that has no LF and reports a missing footer.
 */
#include "sources/directory_scanner.h"

#include <algorithm>
#include <cstring>

#include "sources/notation.h"

namespace {

constexpr std::string_view kFooter = "File Creation Time:";

// The fields are views into `text` and last no longer than it does. Empty fields count: "A||"
// gives "A", "" and "", and an empty text gives one empty field, so there is always one field more
// than there are bars.
void split(std::string_view text, std::vector<std::string_view>& fields) {
  fields.clear();
  for (;;) {
    const std::size_t bar = text.find('|');
    fields.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return;
    text.remove_prefix(bar + 1);
  }
}

}  // namespace

DirectoryScanner::DirectoryScanner(DirectoryFile file,
                                   const ListingRules& rules, Targets targets,
                                   DetailTargets details,
                                   const Companies* companies)
    : layout_(directoryLayout(file)),
      rules_(rules),
      targets_(targets),
      details_(details),
      join_(companies) {
  // Targets of listings that this file does not supply are nulled, so exchangeOf can refuse a row
  // by its target alone.
  for (const Listing& row : kListings) {
    if (row.from != RowsFrom::kListingSource || row.file != file) {
      targets_[static_cast<std::size_t>(row.id)] = nullptr;
    }
  }
}

void DirectoryScanner::feed(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) { return scan(text); });
}

std::size_t DirectoryScanner::scan(std::string_view text) {
  std::size_t done = 0;
  // The line carried from the last piece holds no LF in its first seen_
  // bytes: a long row is searched once, not once a piece.
  std::size_t from = seen_;
  for (;;) {
    const void* lf = std::memchr(text.data() + from, '\n', text.size() - from);
    if (lf == nullptr) {
      // With "ab" and then "c\nd", the first call leaves 2 here; the second searches "abc\nd" from
      // byte 2, takes "abc", and leaves 1 for "d".
      seen_ = text.size() - done;
      return done;
    }
    const auto end =
        static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    line(text.substr(done, end - done));
    done = end + 1;
    from = done;
  }
}

void DirectoryScanner::finish() {
  // Comes before the checks below, because a last line without an LF may be the footer itself.
  if (!carry_.rest().empty()) line(carry_.rest());
  carry_.clear();
  if (!headerSeen_) throw DirectoryFormatError("empty file, no header line");
  if (!footerSeen_) {
    throw DirectoryFormatError(
        "no \"File Creation Time:\" line: the file was cut short");
  }
}

void DirectoryScanner::line(std::string_view text) {
  ++lineNumber_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // Tested before the empty-line skip: an empty first line is taken as the header and fails for
  // its missing columns.
  if (!headerSeen_) {
    header(text);
    return;
  }
  if (text.empty()) return;
  if (footerSeen_) {
    throw DirectoryFormatError("line " + std::to_string(lineNumber_) +
                               ": rows after the \"File Creation Time:\" line");
  }
  // Tested before row, whose width check would reject the footer.
  if (text.substr(0, kFooter.size()) == kFooter) {
    footerSeen_ = true;
    return;
  }
  row(text);
}

void DirectoryScanner::header(std::string_view text) {
  headerSeen_ = true;
  split(text, fields_);
  width_ = fields_.size();
  // Where the column `name` stands; kNone for "", no column.
  const auto column = [this](std::string_view name) {
    if (name.empty()) return kNone;
    const auto found = std::find(fields_.begin(), fields_.end(), name);
    if (found == fields_.end()) {
      throw DirectoryFormatError("no column \"" + std::string(name) +
                                 "\" in the header line");
    }
    return static_cast<std::size_t>(found - fields_.begin());
  };
  // Called for its throw alone: this also checks the columns whose positions are not kept.
  for (std::string_view name : layout_.columns) column(name);
  at_ = {.symbol = column(layout_.symbol),
         .name = column(layout_.name),
         .test = column(layout_.test),
         .etf = column(layout_.etf),
         .cqs = column(layout_.cqs),
         .nasdaq = column(layout_.nasdaq),
         .exchange = column(layout_.exchange),
         .fundType = column(layout_.fundType)};
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    detailAt_[i] = column(layout_.details[i]);
  }
}

std::optional<ListingId> DirectoryScanner::exchangeOf(
    const std::vector<std::string_view>& fields) const {
  for (const Listing& row : kListings) {
    if (row.from == RowsFrom::kListingSource && row.file == layout_.file &&
        (at_.exchange == kNone || fields[at_.exchange] == row.directoryCode)) {
      // The row's listing is known but not wanted, so the search ends with nothing.
      if (targets_[static_cast<std::size_t>(row.id)] == nullptr) break;
      return row.id;
    }
  }
  return std::nullopt;
}

void DirectoryScanner::row(std::string_view text) {
  split(text, fields_);
  // Must come before any field is read: the positions in at_ and detailAt_ are only known to be
  // below width_. A malformed test row is thus an error too, not a skipped row.
  if (fields_.size() != width_) {
    throw DirectoryFormatError("line " + std::to_string(lineNumber_) + ": " +
                               std::to_string(fields_.size()) +
                               " fields where the header names " +
                               std::to_string(width_));
  }
  if (fields_[at_.test] == layout_.testValue) return;
  const bool etf = at_.etf != kNone && fields_[at_.etf] == "Y";
  if (rules_.excludeEtfs && etf) return;
  const std::optional<ListingId> listing = exchangeOf(fields_);
  if (!listing) return;
  const auto index = static_cast<std::size_t>(*listing);
  SymbolDetails* details = details_[index];
  // An absent column reads as empty, which the company join takes as no NASDAQ symbol.
  const auto field = [this](std::size_t at) {
    return at == kNone ? std::string_view() : fields_[at];
  };
  // A row's type is found only when types or details are asked for.
  std::optional<SecurityType> type;
  if (rules_.types || details != nullptr) {
    type = layout_.typeOf({.nasdaqSymbol = field(at_.nasdaq),
                           .name = field(at_.name),
                           .fundType = field(at_.fundType),
                           .etf = etf});
    if (rules_.types && !rules_.types->contains(*type)) return;
  }
  if (at_.cqs == kNone) {
    symbol_.assign(fields_[at_.symbol]);  // as it stands in every notation
  } else {
    directorySymbol(rules_.notation,
                    {.main = fields_[at_.symbol],
                     .cqs = fields_[at_.cqs],
                     .nasdaq = fields_[at_.nasdaq]},
                    symbol_);
  }
  targets_[index]->push_back(symbol_);
  // Past this point no row is dropped, so details gets one entry for each symbol pushed, in the
  // same order.
  if (details == nullptr) return;
  // The company is joined on the row's own symbols: its listing symbol
  // and its NASDAQ symbol.
  details->add(type, join_.find(field(at_.symbol), field(at_.nasdaq)),
               [this](Column id) {
                 // No value means the file lacks the column; an empty view means the row left it
                 // blank.
                 const std::size_t at = detailAt_[static_cast<std::size_t>(id)];
                 return at == kNone
                            ? std::optional<std::string_view>()
                            : std::optional<std::string_view>(fields_[at]);
               });
}
