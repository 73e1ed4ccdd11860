#include "sources/file_symbols_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "support/text.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// The delimiters: comma, semicolon, blank and tab.
constexpr std::array<bool, 256> kDelimiter = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {',', ';', ' ', '\t'}) table[c] = true;
  return table;
}();

bool isDelimiter(char c) { return kDelimiter[static_cast<unsigned char>(c)]; }

// Appends the maximal runs of non-delimiters in `text` to `tokens`.
void splitTokens(std::string_view text, std::vector<std::string_view>& tokens) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    while (pos < size && isDelimiter(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < size && !isDelimiter(text[pos])) ++pos;
    if (pos > start) tokens.push_back(text.substr(start, pos - start));
  }
}

bool isComment(std::string_view line) {
  return !line.empty() && (line[0] == '#' || line.substr(0, 2) == "//");
}

// Closes a file descriptor when it goes out of scope.
struct FileCloser {
  int fd;
  ~FileCloser() { close(fd); }
};

}  // namespace

void deleteSymbolList(SymbolList* symbols) { delete symbols; }

FileSymbolsParser::FileSymbolsParser(bool unique,
                                     SymbolTransformer* transformer)
    : symbols_(std::make_unique<SymbolList>()),
      unique_(unique),
      transformer_(transformer) {}

FileSymbolsParser::FileSymbolsParser(const std::vector<std::string>& fileNames,
                                     bool unique,
                                     SymbolTransformer* transformer)
    : FileSymbolsParser(unique, transformer) {
  for (const std::string& name : fileNames) parseFile(name);
}

bool FileSymbolsParser::parseFile(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw vorlan::FileSymbolsParserException(systemReason(name, errno));
  }
  FileCloser closer{fd};
  block_.resize(kBlockSize);
  for (;;) {
    const ssize_t n = read(fd, block_.data(), block_.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // A directory or an I/O error must not pass for a short file.
      throw vorlan::FileSymbolsParserException(systemReason(name, errno));
    }
    feed(std::string_view(block_.data(), static_cast<std::size_t>(n)));
  }
  endOfFile();
  return true;
}

void FileSymbolsParser::feed(std::string_view piece) {
  std::size_t pos = 0;
  if (inLine_) {
    const std::size_t lf = piece.find('\n');
    if (lf == std::string_view::npos) {
      continueLine(piece, LineEnd::kNone);
      return;
    }
    continueLine(piece.substr(0, lf), LineEnd::kLf);
    pos = lf + 1;
  }
  const std::size_t lastLf = piece.rfind('\n');
  if (lastLf != std::string_view::npos && lastLf >= pos) {
    parseLines(piece.substr(pos, lastLf + 1 - pos));
    pos = lastLf + 1;
  }
  if (pos < piece.size()) {
    inLine_ = true;
    lineState_ = LineState::kUndecided;
    carry_.clear();
    continueLine(piece.substr(pos), LineEnd::kNone);
  }
}

void FileSymbolsParser::endOfFile() {
  if (inLine_) continueLine({}, LineEnd::kEndOfFile);
}

void FileSymbolsParser::continueLine(std::string_view part, LineEnd end) {
  const bool ends = end != LineEnd::kNone;
  if (ends) inLine_ = false;
  if (lineState_ == LineState::kComment) return;

  std::string joined;  // "/" and the part that decides about it
  if (lineState_ == LineState::kUndecided) {
    // Only "/" is ever carried here: one byte that may start "//".
    if (!carry_.empty()) {
      joined = std::move(carry_);
      carry_.clear();
      joined.append(part);
      part = joined;
    }
    if (part.empty()) return;
    if (isComment(part)) {
      lineState_ = LineState::kComment;
      return;
    }
    if (part == "/" && !ends) {
      carry_.push_back('/');  // carry_ is empty here
      return;
    }
    lineState_ = LineState::kTokens;
  }

  // The carried token goes on up to the first delimiter of this part.
  if (!carry_.empty()) {
    std::size_t run = 0;
    while (run < part.size() && !isDelimiter(part[run])) ++run;
    carry_.append(part.substr(0, run));
    part.remove_prefix(run);
    if (part.empty() && !ends) return;
    std::string token = std::move(carry_);
    carry_.clear();
    if (part.empty() && end == LineEnd::kLf && token.back() == '\r') {
      token.pop_back();
    }
    if (!token.empty()) {
      tokens_.assign(1, token);
      storeTokens(token);
    }
  }
  if (end == LineEnd::kLf && !part.empty() && part.back() == '\r') {
    part.remove_suffix(1);
  }
  tokens_.clear();
  splitTokens(part, tokens_);
  if (!ends && !tokens_.empty() &&
      tokens_.back().data() + tokens_.back().size() ==
          part.data() + part.size()) {
    carry_.assign(tokens_.back());
    tokens_.pop_back();
  }
  storeTokens(part);
}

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
    if (!isComment(line)) splitTokens(line, tokens_);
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
  seen_ = SymbolSet();  // no more files: the seen set is done with
  return vorlan::ManagedPtr<SymbolList>(symbols_.release(), deleteSymbolList);
}

vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer) {
  FileSymbolsParser parser(fileNames, unique, transformer);
  return parser.takeSymbols();
}
