#include "output/symbols_file_writer.h"

#include <iostream>

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

SymbolsFileWriter::SymbolsFileWriter(const std::string& name)
    : buffer_(new char[kBufferSize]) {
  // The buffer must be in place before the file is opened.
  out_.rdbuf()->pubsetbuf(buffer_.get(), kBufferSize);
  out_.open(name);
  std::cout << "Creating output symbols file: " << name << std::endl;
  if (!out_) throw SymbolsFileWriterException();
}

void SymbolsFileWriter::finish() {
  out_.flush();
  if (!out_) throw SymbolsFileWriterException();
}

void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes, SymbolSet& written) {
  SymbolsFileWriter writer(outputFile);
  for (const SymbolList* list : {&downloaded, &fromFiles}) {
    for (std::string_view symbol : *list) {
      if (allowDupes || written.insert(symbol)) writer.write(symbol);
    }
  }
  writer.finish();
  std::cout << "Symbols file generation complete" << std::endl;
}
