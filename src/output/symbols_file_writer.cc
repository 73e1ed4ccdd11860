#include "output/symbols_file_writer.h"

#include <new>
#include <stdexcept>

#include "files/end_signals.h"
#include "output/first_occurrences.h"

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
    forEachFlagged(downloaded[list],
                   flags ? &flags->downloaded[list] : nullptr,
                   Place{false, list, 0}, visit);
  }
  forEachFlagged(fromFiles, flags ? &flags->files : nullptr,
                 Place{true, 0, 0}, visit);
}

// The row of each symbol to write, from what describes them. File symbols
// are asked for in order.
class Describer {
 public:
  explicit Describer(const SymbolDescriptions& descriptions)
      : descriptions_(descriptions) {}

  SymbolRow row(std::string_view symbol, Place place) {
    SymbolRow row;
    row[static_cast<std::size_t>(Column::kSymbol)] = symbol;
    if (!place.fromFiles) {
      if (place.list >= descriptions_.downloaded.size()) return row;
      const ListingDetails* details = &descriptions_.downloaded[place.list];
      if (place.index >= details->size()) return row;
      const std::optional<SecurityType> type = details->type(place.index);
      row[static_cast<std::size_t>(Column::kName)] = details->name(place.index);
      row[static_cast<std::size_t>(Column::kExchange)] =
          exchange(details->exchange(place.index)).name;
      if (type) {
        row[static_cast<std::size_t>(Column::kType)] = securityType(*type).name;
      }
      return row;
    }
    const std::vector<SymbolsFileSpan>* files = descriptions_.files;
    if (files == nullptr) return row;
    while (file_ < files->size() && (*files)[file_].end <= place.index) {
      ++file_;
    }
    if (file_ < files->size()) {
      row[static_cast<std::size_t>(Column::kSource)] = (*files)[file_].name;
    }
    return row;
  }

 private:
  const SymbolDescriptions& descriptions_;
  std::size_t file_ = 0;  // the file of the last file symbol
};

// The layouts of formats.h, each chosen once for a whole file: begin(),
// row() for each symbol to write, end(); and readBack(), which gives what a
// reader of the file takes a symbol for. kDescribes says whether row()
// takes the symbol's SymbolRow or the symbol alone.

// spaces and lines: each symbol, then `end`.
class PlainLayout {
 public:
  static constexpr bool kDescribes = false;

  explicit PlainLayout(char end) : end_(end) {}

  void begin(SymbolsFileWriter&) {}
  void row(SymbolsFileWriter& out, std::string_view symbol) {
    out.writeSymbol(symbol, end_);
  }
  void end(SymbolsFileWriter&) {}

  template <typename Visit>
  void readBack(std::string_view symbol, Visit visit) {
    visitReadBack(symbol, end_, visit);
  }

 private:
  char end_;
};

class CsvLayout {
 public:
  static constexpr bool kDescribes = true;

  void begin(SymbolsFileWriter& out) {
    appendCsvHeader(text_);
    out.write(text_);
  }
  void row(SymbolsFileWriter& out, const SymbolRow& row) {
    text_.clear();
    appendCsvRow(row, text_);
    out.write(text_);
  }
  void end(SymbolsFileWriter&) {}

  // Quoting keeps every byte.
  template <typename Visit>
  void readBack(std::string_view symbol, Visit visit) {
    visit(symbol);
  }

 private:
  std::string text_;
};

class JsonLayout {
 public:
  static constexpr bool kDescribes = true;

  void begin(SymbolsFileWriter& out) { out.write(kJsonStart); }
  void row(SymbolsFileWriter& out, const SymbolRow& row) {
    text_.clear();
    if (!first_) text_ += kJsonBetween;
    first_ = false;
    appendJsonObject(row, text_);
    out.write(text_);
  }
  void end(SymbolsFileWriter& out) { out.write(kJsonEnd); }

  template <typename Visit>
  void readBack(std::string_view symbol, Visit visit) {
    text_.clear();
    appendJsonReadBack(symbol, text_);
    visit(text_);
  }

 private:
  std::string text_;
  bool first_ = true;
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
                               const SymbolList& files,
                               const WriteFlags* write,
                               const std::string& diffFile,
                               const SymbolDescriptions& descriptions) {
  Describer describer(descriptions);
  layout.begin(output);
  forEachWritten(downloaded, files, write,
                 [&](std::string_view symbol, Place place) {
                   if constexpr (Layout::kDescribes) {
                     layout.row(output, describer.row(symbol, place));
                   } else {
                     layout.row(output, symbol);
                   }
                 });
  layout.end(output);
  if (diffFile.empty()) {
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

std::optional<Changes> writeSymbolsFile(
    const std::string& outputFile, std::span<const SymbolList> downloaded,
    const FileSymbols& fromFiles, const OutputOptions& options,
    const SymbolDescriptions& descriptions, FirstOccurrences* rule) {
  try {
    SymbolsFileWriter output(outputFile);
    // Under the duplicate rule, one flag a symbol: whether to write it.
    std::optional<WriteFlags> write;
    if (const auto* distinct = std::get_if<DistinctSymbols>(&fromFiles)) {
      std::size_t symbols = distinct->list().size();
      for (const SymbolList& list : downloaded) symbols += list.size();
      if (symbols >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      std::optional<FirstOccurrences> own;
      if (rule == nullptr) rule = &own.emplace(downloaded);
      write = rule->finish(distinct->list());
    }
    const SymbolList& files = listOf(fromFiles);
    const auto in = [&](auto layout) {
      return writeIn(std::move(layout), output, outputFile, downloaded, files,
                     write ? &*write : nullptr, options.diffFile,
                     descriptions);
    };
    switch (options.format) {
      case Format::kSpaces:
        return in(PlainLayout(' '));
      case Format::kLines:
        return in(PlainLayout('\n'));
      case Format::kCsv:
        return in(CsvLayout());
      case Format::kJson:
        return in(JsonLayout());
    }
    throw std::logic_error("no layout for the format");
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
