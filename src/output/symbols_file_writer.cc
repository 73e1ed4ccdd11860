#include "output/symbols_file_writer.h"

#include <iostream>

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
    if (allowDupes) {
      for (std::string_view symbol : *list) writer.write(symbol);
    } else {
      written.insertEach(
          list->size(), [list](std::size_t i) { return (*list)[i]; },
          [list, &writer](std::size_t i) { writer.write((*list)[i]); });
    }
  }
  writer.finish();
  std::cout << "Symbols file generation complete" << std::endl;
}
