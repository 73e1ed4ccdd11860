#include "sources/file_symbols_parser.h"

#include <cstring>
#include <fstream>

#include "support/text.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

const Tokenizer::Delimiters& symbolDelimiters() {
  static const Tokenizer::Delimiters table = Tokenizer::delimiterTable(",; \t");
  return table;
}

}  // namespace

Tokenizer::Delimiters Tokenizer::delimiterTable(std::string_view delimiters) {
  Delimiters table{};
  for (char c : delimiters) table[static_cast<unsigned char>(c)] = true;
  return table;
}

Tokenizer::Tokenizer(std::string_view text, std::string_view delimiters) {
  split(text, delimiterTable(delimiters), tokens_);
}

void Tokenizer::split(std::string_view text, const Delimiters& delimiters,
                      std::vector<std::string_view>& tokens) {
  const auto isDelimiter = [&](char c) {
    return delimiters[static_cast<unsigned char>(c)];
  };
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    while (pos < size && isDelimiter(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < size && !isDelimiter(text[pos])) ++pos;
    if (pos > start) tokens.push_back(text.substr(start, pos - start));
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
  std::vector<char> block(kBlockSize);
  std::string pending;  // the start of a line that goes on in the next block
  for (;;) {
    stream.read(block.data(), static_cast<std::streamsize>(block.size()));
    std::string_view data(block.data(),
                          static_cast<std::size_t>(stream.gcount()));
    const std::size_t lastLf = data.rfind('\n');
    if (lastLf == std::string_view::npos) {
      pending.append(data);
    } else {
      std::size_t firstLine = 0;
      if (!pending.empty()) {
        firstLine = data.find('\n') + 1;
        pending.append(data.substr(0, firstLine));
        parseLines(pending);
        pending.clear();
      }
      parseLines(data.substr(firstLine, lastLf + 1 - firstLine));
      pending.append(data.substr(lastLf + 1));
    }
    if (!stream) break;
  }
  // A stream that fails before its end (a directory, an I/O error) must not
  // pass for a short file.
  if (stream.bad() || !stream.eof()) {
    throw vorlan::FileSymbolsParserException("Could not read symbols file:");
  }
  parseLines(pending);
}

void FileSymbolsParser::parseLine(std::string_view line) { parseLines(line); }

void FileSymbolsParser::parseLines(std::string_view text) {
  tokens_.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                         text.data())
              : text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Only a CR right before an LF is part of the line end.
    if (found && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool comment =
        !line.empty() && (line[0] == '#' || line.substr(0, 2) == "//");
    if (!comment) Tokenizer::split(line, symbolDelimiters(), tokens_);
    pos = end + 1;
  }
  storeTokens(text);
}

void FileSymbolsParser::storeTokens(std::string_view text) {
  if (unique_) {
    // The lower-cased text holds each token's lower-cased form at the same
    // offset; the set keeps the tokens that are new.
    toLowerInto(text, lowered_);
    const std::string_view lowered(lowered_);
    std::size_t kept = 0;
    seen_.insertEach(
        tokens_.size(),
        [&](std::size_t i) {
          return lowered.substr(
              static_cast<std::size_t>(tokens_[i].data() - text.data()),
              tokens_[i].size());
        },
        [&](std::size_t i) { tokens_[kept++] = tokens_[i]; });
    tokens_.resize(kept);
  }
  for (std::string_view token : tokens_) {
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
