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

// The row of each symbol to write, from its details. File symbols are
// asked for in order.
class DetailRows {
 public:
  explicit DetailRows(const OutputDetails& details) : details_(details) {}

  SymbolRow row(std::string_view symbol, Place place) {
    SymbolRow row;
    row[static_cast<std::size_t>(Column::kSymbol)] = Field{symbol};
    if (!place.fromFiles) {
      if (place.list >= details_.downloaded.size()) return row;
      const SymbolDetails& details = details_.downloaded[place.list];
      if (place.index >= details.size()) return row;
      if (const std::optional<ExchangeId> listing =
              details.exchange(place.index)) {
        row[static_cast<std::size_t>(Column::kExchange)] =
            Field{exchange(*listing).exchangeColumn};
      }
      if (const std::optional<SecurityType> type = details.type(place.index)) {
        row[static_cast<std::size_t>(Column::kType)] =
            Field{securityType(*type).name};
      }
      details.forEachText(
          place.index, [&row](Column id, std::optional<std::string_view> text) {
            if (!text) return;
            // A name is written as the source gives it, even empty.
            row[static_cast<std::size_t>(id)] =
                id == Column::kName ? Field{*text} : fieldOf(id, *text);
          });
      return row;
    }
    const std::vector<SymbolsFileSpan>* files = details_.files;
    if (files == nullptr) return row;
    while (file_ < files->size() && (*files)[file_].end <= place.index) {
      ++file_;
    }
    if (file_ < files->size()) {
      row[static_cast<std::size_t>(Column::kSource)] =
          Field{(*files)[file_].name};
    }
    return row;
  }

 private:
  const OutputDetails& details_;
  std::size_t file_ = 0;  // the file of the last file symbol
};

// The symbols that the output file `writer` holds now, or none when there
// is no such file.
SymbolList oldSymbols(const SymbolsFileWriter& writer,
                      const std::string& outputFile) {
  SymbolList old;
  const UniqueFd fd = writer.openCurrent();
  if (!fd) return old;
  if (const int error = readOldSymbols(fd.get(), old); error != 0) {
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
                               const std::string& diffFile,
                               const OutputDetails& details) {
  DetailRows rows(details);
  layout.begin(output);
  forEachWritten(downloaded, files, write,
                 [&](std::string_view symbol, Place place) {
                   if constexpr (ShowsDetails<Layout>) {
                     layout.row(output, rows.row(symbol, place));
                   } else {
                     layout.row(output, symbol);
                   }
                 });
  layout.end(output);
  if (diffFile.empty()) {
    // The file is whole before it is put in place, and a signal waits
    // until it is: through the rename and the folder's sync.
    output.prepare();
    const EndSignalsHeld held;
    output.commit();
    return std::nullopt;
  }
  // The old output is read before anything is put in place.
  const SymbolList old = oldSymbols(output, outputFile);
  SymbolsFileWriter changesFile(diffFile);
  std::string line;
  const Changes changes = describeChanges(
      old,
      [&](const auto& visit) {
        forEachWritten(downloaded, files, write,
                       [&](std::string_view symbol, Place) {
                         layout.readBack(symbol, visit);
                       });
      },
      [&](char sign, std::string_view symbol) {
        line.assign(1, sign).append(symbol).push_back('\n');
        changesFile.write(line);
      });
  // Both files are whole before either is put in place, and a signal
  // waits until both are.
  output.prepare();
  changesFile.prepare();
  const EndSignalsHeld held;
  output.commit();
  changesFile.commit();
  return changes;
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
                         files, write ? &*write : nullptr, options.diffFile,
                         details);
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
