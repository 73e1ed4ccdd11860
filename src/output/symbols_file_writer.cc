#include "output/symbols_file_writer.h"

#include <new>

#include "output/first_occurrences.h"

SymbolsFileWriter::SymbolsFileWriter(const std::string& name) : name_(name) {
  try {
    file_.emplace(name);
  } catch (const ReplaceFileError& e) {
    throw SymbolsFileWriterException(e.reason());
  }
}

void SymbolsFileWriter::finish() {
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
    // Unless duplicates are allowed, one flag a symbol: whether it is the
    // first of its bytes.
    std::vector<std::uint8_t> first;
    if (!allowDupes) {
      if (downloaded.size() + fromFiles.size() >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      first = firstOccurrences({&downloaded, &fromFiles});
    }
    std::size_t index = 0;
    for (const SymbolList* list : {&downloaded, &fromFiles}) {
      for (std::string_view symbol : *list) {
        if (allowDupes || first[index++]) writer.write(symbol);
      }
    }
    writer.finish();
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
}
