#include "sources/file_symbols_parser.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "files/read_to_end.h"
#include "files/unique_fd.h"
#include "sources/symbols_file_tokens.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

}  // namespace

FileSymbolsParser::FileSymbolsParser(bool unique,
                                     SymbolTransformer* transformer)
    : unique_(unique ? std::make_unique<UniqueRule>() : nullptr),
      transformer_(transformer),
      symbols_(std::make_unique<SymbolList>()) {}

FileSymbolsParser::FileSymbolsParser(const std::vector<std::string>& fileNames,
                                     bool unique,
                                     SymbolTransformer* transformer)
    : FileSymbolsParser(unique, transformer) {
  for (const std::string& name : fileNames) parseFile(name);
}

bool FileSymbolsParser::parseFile(const std::string& name) {
  try {
    return readFile(name);
  } catch (const std::bad_alloc&) {
    throw vorlan::FileSymbolsParserException("out of memory while reading " +
                                             name);
  }
}

bool FileSymbolsParser::readFile(const std::string& name) {
  if (name.empty()) return false;
  const UniqueFd fd(open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) throw vorlan::FileSymbolsParserException(systemReason(name, errno));
  // The seen set is sized once for the distinct tokens a regular file
  // likely holds, instead of growing through every size on the way: a
  // token and its separator take some 16 bytes in a typical file. Never
  // more than 16 MiB of slots on a guess; beyond, it grows.
  struct stat info;
  if (unique_ && fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) {
    constexpr std::size_t kGuessedAtMost = std::size_t{1} << 20;
    unique_->expect(std::min(static_cast<std::size_t>(info.st_size) / 16,
                             kGuessedAtMost));
  }
  block_.resize(kBlockSize);
  const int error = readToEnd(fd.get(), block_,
                              [this](std::string_view piece) { feed(piece); });
  // A directory or an I/O error must not pass for a short file.
  if (error != 0) {
    throw vorlan::FileSymbolsParserException(systemReason(name, error));
  }
  endOfFile();
  const std::size_t kept =
      unique_ && transformer_ == nullptr ? unique_->size() : symbols_->size();
  spans_.push_back({name, kept});
  return true;
}

void FileSymbolsParser::feed(std::string_view piece) {
  if (fileStart_) {
    // A byte-order mark at the start of a file is an encoding mark (an
    // editor's "UTF-8 with BOM"), never a part of a symbol.
    while (!piece.empty() && bomSeen_ < kBom.size() &&
           piece.front() == kBom[bomSeen_]) {
      ++bomSeen_;
      piece.remove_prefix(1);
    }
    if (piece.empty() && bomSeen_ < kBom.size()) return;  // more may tell
    fileStart_ = false;
    // What looked like the start of a mark and was none is text.
    if (bomSeen_ < kBom.size()) scanPiece(kBom.substr(0, bomSeen_));
  }
  scanPiece(piece);
}

void FileSymbolsParser::scanPiece(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) {
    return scan(text, /*atEnd=*/false);
  });
}

void FileSymbolsParser::endOfFile() {
  if (fileStart_ && bomSeen_ < kBom.size()) {
    scanPiece(kBom.substr(0, bomSeen_));
  }
  scan(carry_.rest(), /*atEnd=*/true);
  carry_.clear();
  scan_ = TokenScan();
  fileStart_ = true;
  bomSeen_ = 0;
}

std::size_t FileSymbolsParser::scan(std::string_view text, bool atEnd) {
  tokens_.clear();
  std::size_t done = 0;
  // A line that an earlier piece began goes on to its LF; then the whole
  // lines go at once, and the rest as it comes.
  if (!scan_.lineStart || scan_.comment || scan_.tokenSeen > 0) {
    const std::size_t lf = text.find('\n');
    const bool lineEnds = lf != std::string_view::npos;
    done = scanTokens(lineEnds ? text.substr(0, lf + 1) : text,
                      atEnd && !lineEnds, scan_, tokens_);
    if (!lineEnds) {
      store(text);
      return done;
    }
  }
  const std::size_t lastLf = text.rfind('\n');
  if (lastLf != std::string_view::npos && lastLf >= done) {
    splitWholeLines(text.substr(done, lastLf + 1 - done), tokens_);
    done = lastLf + 1;
  }
  done += scanTokens(text.substr(done), atEnd, scan_, tokens_);
  store(text);
  return done;
}

void FileSymbolsParser::store(std::string_view text) {
  if (tokens_.empty()) return;
  if (unique_ && transformer_ == nullptr) {
    unique_->append(text, tokens_);
    return;
  }
  if (unique_) unique_->keepNew(text, tokens_);
  const char* readable = text.data() + text.size();
  for (std::string_view token : tokens_) {
    if (transformer_ != nullptr) {
      symbols_->push_back(transformer_->transform(std::string(token)));
    } else {
      symbols_->push_back(token, readable);
    }
  }
}

vorlan::ManagedPtr<SymbolList> FileSymbolsParser::takeSymbols() {
  if (unique_ && transformer_ == nullptr) {
    return std::move(unique_->takeSymbols()).release();
  }
  unique_.reset();  // no more files: the seen set is done with
  return vorlan::ManagedPtr<SymbolList>(symbols_.release(), deleteSymbolList);
}

FileSymbols FileSymbolsParser::takeFileSymbols() {
  if (!unique_) return takeSymbols();
  if (transformer_ != nullptr) {
    throw std::logic_error("transformed symbols need not be distinct");
  }
  return unique_->takeSymbols();
}

vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer) {
  FileSymbolsParser parser(fileNames, unique, transformer);
  return parser.takeSymbols();
}
