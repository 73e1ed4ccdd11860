#include "output/symbols_file_writer.h"

#include <unistd.h>

#include <new>

#include "output/changes.h"
#include "output/first_occurrences.h"

namespace {

// Does `work` on a file; its failure becomes the writer's.
template <typename Work>
auto onFile(Work work) {
  try {
    return work();
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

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
  const int fd = writer.openCurrent();
  if (fd < 0) return old;
  const int error = readOldSymbols(fd, old);
  close(fd);
  if (error != 0) {
    throw SymbolsFileWriterException(systemReason(outputFile, error));
  }
  return old;
}

}  // namespace

SymbolsFileWriter::SymbolsFileWriter(const std::string& name, char separator)
    : name_(name),
      separator_(separator),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 8)) {
  onFile([&] { file_.emplace(name); });
}

void SymbolsFileWriter::flush() {
  onFile([&] { file_->write(std::string_view(buffer_.get(), used_)); });
  used_ = 0;
}

void SymbolsFileWriter::writeThrough(std::string_view symbol) {
  onFile([&] {
    file_->write(symbol);
    file_->write(std::string_view(&separator_, 1));
  });
}

void SymbolsFileWriter::prepare() {
  flush();
  onFile([&] { file_->prepare(); });
}

// After prepare() the buffer is empty, and the flush hands the file nothing.
void SymbolsFileWriter::commit() {
  flush();
  onFile([&] { file_->commit(); });
}

int SymbolsFileWriter::openCurrent() const {
  return onFile([&] { return file_->openCurrent(); });
}

std::optional<Changes> writeSymbolsFile(const std::string& outputFile,
                                        const SymbolList& downloaded,
                                        const FileSymbols& fromFiles,
                                        const OutputOptions& options) {
  try {
    SymbolsFileWriter writer(outputFile, options.lines ? '\n' : ' ');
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
    forEachWritten(
        downloaded, files, write,
        [&writer](std::string_view symbol) { writer.write(symbol); });
    if (options.diffFile.empty()) {
      writer.commit();
      return std::nullopt;
    }
    // The old output is read before anything is put in place.
    const SymbolList old = oldSymbols(writer, outputFile);
    std::optional<ReplaceFile> changesFile;
    onFile([&] { changesFile.emplace(options.diffFile); });
    std::string line;
    const Changes changes = describeChanges(
        old,
        [&](const auto& visit) {
          forEachWritten(downloaded, files, write, visit);
        },
        [&](char sign, std::string_view symbol) {
          line.assign(1, sign).append(symbol).push_back('\n');
          onFile([&] { changesFile->write(line); });
        });
    // Both files are whole before either is put in place.
    writer.prepare();
    onFile([&] { changesFile->prepare(); });
    writer.commit();
    onFile([&] { changesFile->commit(); });
    return changes;
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
