#include "output/symbols_file_writer.h"

#include <new>

#include "output/first_occurrences.h"

namespace {

// Does `work` on the file; its failure becomes the writer's.
template <typename Work>
void onFile(Work work) {
  try {
    work();
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

}  // namespace

SymbolsFileWriter::SymbolsFileWriter(const std::string& name)
    : name_(name),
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
    file_->write(" ");
  });
}

void SymbolsFileWriter::finish() {
  flush();
  onFile([&] { file_->commit(); });
}

void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded,
                      const FileSymbols& fromFiles) {
  try {
    SymbolsFileWriter writer(outputFile);
    // Under the duplicate rule, one flag a symbol: whether to write it.
    const auto* distinct = std::get_if<DistinctSymbols>(&fromFiles);
    const bool allowDupes = distinct == nullptr;
    std::vector<std::uint8_t> write;
    if (distinct != nullptr) {
      if (downloaded.size() + distinct->list().size() >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      write = symbolsToWrite(downloaded, *distinct);
    }
    std::size_t index = 0;
    for (const SymbolList* list : {&downloaded, &listOf(fromFiles)}) {
      for (std::string_view symbol : *list) {
        if (allowDupes || write[index++]) writer.write(symbol);
      }
    }
    writer.finish();
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
