#include "output/symbols_file_writer.h"

#include <new>

#include "output/first_occurrences.h"

SymbolsFileWriter::SymbolsFileWriter(const std::string& name)
    : name_(name),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 8)) {
  try {
    file_.emplace(name);
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

void SymbolsFileWriter::flush() {
  try {
    file_->write(std::string_view(buffer_.get(), used_));
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
  used_ = 0;
}

void SymbolsFileWriter::writeThrough(std::string_view symbol) {
  try {
    file_->write(symbol);
    file_->write(" ");
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

void SymbolsFileWriter::finish() {
  flush();
  try {
    file_->commit();
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes) {
  try {
    SymbolsFileWriter writer(outputFile);
    // Unless duplicates are allowed, one flag a symbol: whether to write
    // it. The file symbols passed the unique rule, which runs whenever this
    // rule does: no two of them are equal.
    std::vector<std::uint8_t> write;
    if (!allowDupes) {
      if (downloaded.size() + fromFiles.size() >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      write = symbolsToWrite(downloaded, fromFiles);
    }
    std::size_t index = 0;
    for (const SymbolList* list : {&downloaded, &fromFiles}) {
      for (std::string_view symbol : *list) {
        if (allowDupes || write[index++]) writer.write(symbol);
      }
    }
    writer.finish();
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
