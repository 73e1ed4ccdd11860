#include "sources/file_symbols_parser.h"

#include <fstream>

#include "support/text.h"

namespace {

constexpr std::string_view kDelimiters = ",; \t";

}  // namespace

Tokenizer::Tokenizer(std::string_view text, std::string_view delimiters) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos = text.find_first_not_of(delimiters, pos);
    if (pos == std::string_view::npos) break;
    std::size_t stop = text.find_first_of(delimiters, pos);
    if (stop == std::string_view::npos) stop = text.size();
    tokens_.push_back(text.substr(pos, stop - pos));
    pos = stop;
  }
}

void deleteSymbolList(SymbolList* symbols) { delete symbols; }

FileSymbolsParser::FileSymbolsParser(const std::vector<std::string>& fileNames,
                                     bool unique,
                                     SymbolTransformer* transformer)
    : symbols_(std::make_unique<SymbolList>()),
      unique_(unique),
      transformer_(transformer) {
  for (const std::string& name : fileNames) parseFile(name);
}

bool FileSymbolsParser::parseFile(const std::string& name) {
  if (name.empty()) return false;
  std::ifstream stream(name);
  if (!stream) {
    throw vorlan::FileSymbolsParserException("Could not open symbols file:");
  }
  parseStream(stream);
  return true;
}

void FileSymbolsParser::parseStream(std::istream& stream) {
  std::string line;
  while (std::getline(stream, line)) {
    // eof is set only when the line ended at the end of the file rather than
    // at an LF. Only a CR right before an LF is part of the line end.
    if (!stream.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) parseLine(line);
  }
  // A stream that fails before its end (a directory, an I/O error) would
  // otherwise pass for a short file.
  if (stream.bad() || !stream.eof()) {
    throw vorlan::FileSymbolsParserException("Could not read symbols file:");
  }
}

void FileSymbolsParser::parseLine(std::string_view line) {
  if (line.empty() || line[0] == '#' || line.substr(0, 2) == "//") return;
  const Tokenizer tokenizer(line, kDelimiters);
  for (std::string_view token : tokenizer.tokens()) {
    if (unique_) {
      toLowerInto(token, lowered_);
      if (!seen_.insert(lowered_)) continue;
    }
    if (transformer_ != nullptr) {
      symbols_->push_back(transformer_->transform(std::string(token)));
    } else {
      symbols_->push_back(token);
    }
  }
}

vorlan::ManagedPtr<SymbolList> FileSymbolsParser::takeSymbols() {
  return vorlan::ManagedPtr<SymbolList>(symbols_.release(), deleteSymbolList);
}

vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer) {
  FileSymbolsParser parser(fileNames, unique, transformer);
  return parser.takeSymbols();
}
