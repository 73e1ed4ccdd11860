#include "output/write_step.h"

#include <new>
#include <stdexcept>

#include "files/end_signals.h"
#include "output/layouts.h"

namespace {

// Where a symbol to write stands: its list, and its place there.
struct Place {
  bool fromFiles;
  std::size_t list;  // of the downloaded lists
  std::size_t index;
};

// Calls visit(symbol, place) for each symbol of `list` whose flag in
// `write` is set, or every one without `write`, in order.
template <typename Visit>
void forEachFlagged(const SymbolList& list,
                    const std::vector<std::uint8_t>* write, Place place,
                    Visit visit) {
  for (std::string_view symbol : list) {
    if (write == nullptr || (*write)[place.index]) visit(symbol, place);
    ++place.index;
  }
}

// Calls visit(symbol, place) for each symbol to write, in order: those of
// the `downloaded` lists and then of `fromFiles` whose flag is set, or
// every one without `flags`.
template <typename Visit>
void forEachWritten(std::span<const SymbolList> downloaded,
                    const SymbolList& fromFiles, const WriteFlags* flags,
                    Visit visit) {
  for (std::size_t list = 0; list < downloaded.size(); ++list) {
    forEachFlagged(downloaded[list], flags ? &flags->downloaded[list] : nullptr,
                   Place{false, list, 0}, visit);
  }
  forEachFlagged(fromFiles, flags ? &flags->files : nullptr, Place{true, 0, 0},
                 visit);
}

// The row of each symbol to write: each shown column as its origin
// (ColumnOrigin) gives it. File symbols are asked for in order.
class DetailRows {
 public:
  DetailRows(std::span<const Column> shown, const OutputDetails& details)
      : shown_(shown), details_(details) {}

  SymbolRow row(std::string_view symbol, Place place) {
    SymbolRow row;
    const SymbolDetails* details = detailsOf(place);
    // The symbol's company, looked up once a row: none yet, or what the
    // lookup found (null for no company).
    std::optional<const Companies::Company*> company;
    for (Column id : shown_) {
      std::optional<Field>& field = row[static_cast<std::size_t>(id)];
      switch (column(id).origin) {
        case ColumnOrigin::kSymbol:
          field = Field{symbol};
          break;
        case ColumnOrigin::kSource:
          if (place.fromFiles) field = sourceOf(place.index);
          break;
        case ColumnOrigin::kListing:
          if (!place.fromFiles && place.list < details_.listings.size()) {
            if (const char* exchange =
                    listing(details_.listings[place.list]).exchange) {
              field = Field{exchange};
            }
          }
          break;
        case ColumnOrigin::kType:
          if (details == nullptr) break;
          if (const std::optional<SecurityType> type =
                  details->type(place.index)) {
            field = Field{securityType(*type).name};
          }
          break;
        case ColumnOrigin::kText:  // below, all at once
          break;
        case ColumnOrigin::kCompany:
          if (!company) company = companyOf(symbol, place, details);
          if (*company != nullptr) {
            field = fieldOf(
                id, id == Column::kCik ? (*company)->cik : (*company)->name);
          }
          break;
      }
    }
    if (details != nullptr) {
      details->forEachText(
          place.index, [&row](Column id, std::optional<std::string_view> text) {
            if (text) row[static_cast<std::size_t>(id)] = fieldOf(id, *text);
          });
    }
    return row;
  }

 private:
  // The details of a downloaded symbol, or null for none.
  const SymbolDetails* detailsOf(Place place) const {
    if (place.fromFiles || place.list >= details_.downloaded.size()) {
      return nullptr;
    }
    const SymbolDetails& details = details_.downloaded[place.list];
    return place.index < details.size() ? &details : nullptr;
  }

  // The company of `symbol`, or null for none: a downloaded symbol's as
  // the join found it, a file symbol's where the SEC's file holds it byte
  // for byte.
  const Companies::Company* companyOf(std::string_view symbol, Place place,
                                      const SymbolDetails* details) const {
    const Companies* companies = details_.companies;
    if (companies == nullptr) return nullptr;
    std::optional<std::uint32_t> found;
    if (place.fromFiles) {
      found = companies->find(symbol);
    } else if (details != nullptr) {
      found = details->company(place.index);
    }
    return found ? &(*companies)[*found] : nullptr;
  }

  // The name of the file that file symbol `index` came from, if known.
  std::optional<Field> sourceOf(std::size_t index) {
    const std::vector<SymbolsFileSpan>* files = details_.files;
    if (files == nullptr) return std::nullopt;
    while (file_ < files->size() && (*files)[file_].end <= index) ++file_;
    if (file_ == files->size()) return std::nullopt;
    return Field{(*files)[file_].name};
  }

  std::span<const Column> shown_;
  const OutputDetails& details_;
  std::size_t file_ = 0;  // the file of the last file symbol
};

// The symbols that the output file `writer` holds now, and with `rows`
// their rows, or none when there is no such file.
SymbolList oldSymbols(const SymbolsFileWriter& writer,
                      const std::string& outputFile, Format newFormat,
                      OldRows* rows) {
  SymbolList old;
  const UniqueFd fd = writer.openCurrent();
  if (!fd) return old;
  if (const int error = readOldSymbols(fd.get(), old, newFormat, rows);
      error != 0) {
    throw SymbolsFileWriterException(systemReason(outputFile, error));
  }
  return old;
}

// writeSymbolsFile in `layout`, once the symbols to write are known: those
// whose flag in `write` is set, or all without it.
template <typename Layout>
std::optional<Changes> writeIn(Layout layout, SymbolsFileWriter& output,
                               const std::string& outputFile,
                               std::span<const SymbolList> downloaded,
                               const SymbolList& files, const WriteFlags* write,
                               const OutputOptions& options,
                               const OutputDetails& details) {
  constexpr bool kDetails = ShowsDetails<Layout>;
  DetailRows rows(options.columns, details);
  layout.begin(output);
  forEachWritten(downloaded, files, write,
                 [&](std::string_view symbol, Place place) {
                   if constexpr (kDetails) {
                     layout.row(output, rows.row(symbol, place));
                   } else {
                     layout.row(output, symbol);
                   }
                 });
  layout.end(output);
  if (options.diffFile.empty()) {
    // The file is whole before it is put in place, and a signal waits
    // until it is: through the rename and the folder's sync.
    output.prepare();
    const EndSignalsHeld held;
    output.commit();
    filesInPlace();
    return std::nullopt;
  }
  // The old output is read before anything is put in place, with its rows
  // where the changes have columns.
  OldRows oldRows(options.columns);
  const SymbolList old = oldSymbols(output, outputFile, options.format,
                                    kDetails ? &oldRows : nullptr);
  SymbolsFileWriter changesFile(options.diffFile);
  // The changes: in csv and json, rows of the output's columns after a
  // column "change"; else a line "+SYMBOL" or "-SYMBOL".
  Layout changes = layout;
  DetailRows changedRows(options.columns, details);
  std::string line;
  const auto plainLine = [&](char sign, std::string_view symbol) {
    line.assign(1, sign).append(symbol).push_back('\n');
    changesFile.write(line);
  };
  if constexpr (kDetails) {
    changes = Layout(options.columns, /*changes=*/true);
    changes.begin(changesFile);
  }
  const Changes counts = describeChanges(
      old,
      [&](const auto& visit) {
        forEachWritten(downloaded, files, write,
                       [&](std::string_view symbol, Place place) {
                         layout.readBack(symbol, [&](std::string_view text) {
                           visit(text, std::pair(symbol, place));
                         });
                       });
      },
      [&](std::string_view text, const std::pair<std::string_view, Place>& at) {
        if constexpr (kDetails) {
          changes.row(changesFile, changedRows.row(at.first, at.second),
                      "added");
        } else {
          plainLine('+', text);
        }
      },
      [&](std::string_view text, std::size_t i) {
        if constexpr (kDetails) {
          // What the old output held, where it has rows of its own.
          SymbolRow row =
              old.size() == oldRows.size() ? oldRows.row(i) : SymbolRow();
          row[static_cast<std::size_t>(Column::kSymbol)] = Field(text);
          changes.row(changesFile, row, "removed");
        } else {
          plainLine('-', text);
        }
      });
  if constexpr (kDetails) changes.end(changesFile);
  // Both files are whole before either is put in place, and a signal
  // waits until both are.
  output.prepare();
  changesFile.prepare();
  const EndSignalsHeld held;
  output.commit();
  changesFile.commit();
  filesInPlace();
  return counts;
}

}  // namespace

std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        std::span<const SymbolList> downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options,
                                        const OutputDetails& details,
                                        DuplicateRule* rule) {
  try {
    SymbolsFileWriter output(outputFile);
    // Under the duplicate rule, one flag a symbol: whether to write it.
    std::optional<WriteFlags> write;
    if (rule != nullptr) {
      const auto* distinct = std::get_if<DistinctSymbols>(&fromFiles);
      if (distinct == nullptr) {
        throw std::logic_error(
            "the duplicate rule takes distinct file symbols");
      }
      write = rule->finish(*distinct);
    }
    const SymbolList& files = listOf(fromFiles);
    return std::visit(
        [&](auto layout) {
          return writeIn(std::move(layout), output, outputFile, downloaded,
                         files, write ? &*write : nullptr, options, details);
        },
        format(options.format).layout(options.columns).chosen);
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  } catch (const TooManySymbols& e) {
    throw SymbolsFileWriterException(outputFile + ": " + e.what());
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException("out of memory while writing " +
                                     outputFile);
  }
}
