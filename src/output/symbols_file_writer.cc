#include "output/symbols_file_writer.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace {

// Symbols hashed together, and how far ahead of its insert a lookup starts.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kAhead = 8;

}  // namespace

SymbolsFileWriter::SymbolsFileWriter(const std::string& name) : out_(name) {
  std::cout << "Creating output symbols file: " << name << std::endl;
  if (!out_) throw SymbolsFileWriterException();
  pending_.reserve(kBufferSize + 64);
}

void SymbolsFileWriter::writePending() {
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
}

void SymbolsFileWriter::finish() {
  writePending();
  out_.flush();
  if (!out_) throw SymbolsFileWriterException();
}

void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes, SymbolSet& written) {
  SymbolsFileWriter writer(outputFile);
  for (const SymbolList* list : {&downloaded, &fromFiles}) {
    const std::size_t size = list->size();
    if (allowDupes) {
      for (std::string_view symbol : *list) writer.write(symbol);
      continue;
    }
    // Hash a batch first and start each lookup a few symbols before it is
    // needed, so that the set's cache misses overlap; symbols are still
    // taken in order.
    std::uint64_t hashes[kBatch];
    for (std::size_t first = 0; first < size; first += kBatch) {
      const std::size_t count = std::min(kBatch, size - first);
      for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = SymbolSet::hash((*list)[first + i]);
        if (i < kAhead) written.prefetch(hashes[i]);
      }
      for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) written.prefetch(hashes[i + kAhead]);
        const std::string_view symbol = (*list)[first + i];
        if (written.insert(symbol, hashes[i])) writer.write(symbol);
      }
    }
  }
  writer.finish();
  std::cout << "Symbols file generation complete" << std::endl;
}
