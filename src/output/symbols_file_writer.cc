#include "output/symbols_file_writer.h"

#include <new>

#include "files/end_signals.h"
#include "output/first_occurrences.h"

namespace {

// Calls visit(symbol) for each symbol to write, in order: those of
// `downloaded` and then of `fromFiles` whose flag in `write` is set, or
// every one when `write` is empty.
template <typename Visit>
void forEachWritten(const SymbolList& downloaded, const SymbolList& fromFiles,
                    const std::vector<std::uint8_t>& write, Visit visit) {
  std::size_t index = 0;
  for (const SymbolList* list : {&downloaded, &fromFiles}) {
    for (std::string_view symbol : *list) {
      if (write.empty() || write[index++]) visit(symbol);
    }
  }
}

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

}  // namespace

std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        const SymbolList& downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options) {
  try {
    SymbolsFileWriter output(outputFile);
    // Under the duplicate rule, one flag a symbol: whether to write it.
    std::vector<std::uint8_t> write;
    if (const auto* distinct = std::get_if<DistinctSymbols>(&fromFiles)) {
      if (downloaded.size() + distinct->list().size() >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      write = symbolsToWrite(downloaded, *distinct);
    }
    const SymbolList& files = listOf(fromFiles);
    const char end = options.lines ? '\n' : ' ';
    forEachWritten(downloaded, files, write, [&](std::string_view symbol) {
      output.writeSymbol(symbol, end);
    });
    if (options.diffFile.empty()) {
      output.commit();
      return std::nullopt;
    }
    // The old output is read before anything is put in place.
    const SymbolList old = oldSymbols(output, outputFile);
    SymbolsFileWriter changesFile(options.diffFile);
    std::string line;
    const Changes changes = describeChanges(
        old,
        [&](const auto& visit) {
          forEachWritten(downloaded, files, write,
                         [&](std::string_view symbol) {
                           visitReadBack(symbol, end, visit);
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
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
