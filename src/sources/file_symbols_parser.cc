#include "sources/file_symbols_parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "files/read_to_end.h"
#include "files/unique_fd.h"
#include "readers/csv_reader.h"
#include "readers/json_reader.h"
#include "sources/symbols_file_tokens.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// How spreadsheets and other binary documents start: zip (xlsx, ods), the
// compound file of xls, and pdf.
constexpr std::string_view kDocumentStarts[] = {"PK\x03\x04",
                                                "\xD0\xCF\x11\xE0", "%PDF-"};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lowerAscii(x) == y; });
}

// Whether a table's header `name` names its symbol column.
bool namesSymbolColumn(std::string_view name) {
  return equalNoCase(name, "symbol") || equalNoCase(name, "ticker");
}

// The separator of the table whose header is `line` (without its line
// end): a comma, else a semicolon, where one of its fields names the
// symbol column; none where it is no table's header.
std::optional<char> tableSeparator(std::string_view line) {
  for (const char separator : {',', ';'}) {
    CsvSymbolReader header(OutputReader::Take(), separator, namesSymbolColumn);
    header.feed(line);
    header.finish();
    if (header.hasSymbolColumn()) return separator;
  }
  return std::nullopt;
}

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
  name_ = name;
  // "-" is standard input, which is not the parser's to close.
  const bool standardInput = name == "-";
  const UniqueFd opened(
      standardInput ? -1 : open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!standardInput && !opened) {
    throw vorlan::FileSymbolsParserException(systemReason(name, errno));
  }
  const int fd = standardInput ? STDIN_FILENO : opened.get();
  // The seen set is sized once for the distinct tokens a regular file
  // likely holds, instead of growing through every size on the way: a
  // token and its separator take some 16 bytes in a typical file. Never
  // more than 16 MiB of slots on a guess; beyond, it grows.
  struct stat info;
  if (unique_ && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    constexpr std::size_t kGuessedAtMost = std::size_t{1} << 20;
    unique_->expect(
        std::min(static_cast<std::size_t>(info.st_size) / 16, kGuessedAtMost));
  }
  block_.resize(kBlockSize);
  const int error =
      readToEnd(fd, block_, [this](std::string_view piece) { feed(piece); });
  // A directory or an I/O error must not pass for a short file.
  if (error != 0) {
    throw vorlan::FileSymbolsParserException(
        systemReason(standardInput ? "standard input" : name, error));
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
    if (bomSeen_ < kBom.size()) take(kBom.substr(0, bomSeen_));
  }
  take(piece);
}

void FileSymbolsParser::take(std::string_view piece) {
  if (kind_ != Kind::kUndecided) {
    read(piece);
    return;
  }
  // The head: the first line, and the byte after it where the line is "["
  // (json's start), at most kHeadLimit bytes.
  while (!piece.empty()) {
    const std::size_t lf = head_.find('\n');
    std::size_t wanted;
    if (lf == std::string::npos) {
      const std::size_t end = piece.find('\n');
      wanted = end == std::string_view::npos ? piece.size() : end + 1;
      wanted = std::min(wanted, kHeadLimit - head_.size());
    } else {
      wanted = 1;  // the byte after "[" and its line end
    }
    head_.append(piece.substr(0, wanted));
    piece.remove_prefix(wanted);
    const std::size_t end = head_.find('\n');
    std::string_view first = std::string_view(head_).substr(0, end);
    if (first.ends_with('\r')) first.remove_suffix(1);
    const bool complete =
        head_.size() >= kHeadLimit ||
        (end != std::string::npos && (first != "[" || head_.size() > end + 1));
    if (complete) {
      decide(false);
      read(piece);
      return;
    }
  }
}

void FileSymbolsParser::decide(bool atEnd) {
  const std::string_view head = head_;
  for (std::string_view start : kDocumentStarts) {
    if (head.starts_with(start)) {
      throw vorlan::FileSymbolsParserException(
          (name_.empty() ? "" : name_ + ": ") +
          "a spreadsheet or document (xlsx, ods, xls, zip or pdf), not a "
          "text of symbols: save the sheet as csv");
    }
  }
  const std::size_t end = head.find('\n');
  std::string_view first = head.substr(0, end);
  if (first.ends_with('\r')) first.remove_suffix(1);
  const auto takeValue = [this](std::string_view value) {
    if (value.empty()) return;  // an empty value is no symbol
    values_.append(value);
    valueEnds_.push_back(values_.size());
  };
  kind_ = Kind::kWords;
  if (end != std::string_view::npos && first == "[" && head.size() > end + 1 &&
      (head[end + 1] == '{' || head[end + 1] == ']')) {
    kind_ = Kind::kJson;
    table_ = std::make_unique<JsonSymbolReader>(takeValue);
  } else if (head.size() < kHeadLimit &&
             (end != std::string_view::npos || atEnd)) {
    if (const std::optional<char> separator = tableSeparator(first)) {
      kind_ = Kind::kTable;
      table_ = std::make_unique<CsvSymbolReader>(takeValue, *separator,
                                                 namesSymbolColumn);
    }
  }
  const std::string whole = std::move(head_);
  head_.clear();
  read(whole);
}

void FileSymbolsParser::read(std::string_view piece) {
  if (kind_ == Kind::kWords) {
    scanPiece(piece);
    return;
  }
  table_->feed(piece);
  storeValues();
}

void FileSymbolsParser::storeValues() {
  tokens_.clear();
  std::size_t start = 0;
  for (const std::size_t end : valueEnds_) {
    tokens_.push_back(std::string_view(values_).substr(start, end - start));
    start = end;
  }
  store(values_);
  values_.clear();
  valueEnds_.clear();
}

void FileSymbolsParser::scanPiece(std::string_view piece) {
  carry_.feed(piece, [this](std::string_view text) {
    return scan(text, /*atEnd=*/false);
  });
}

void FileSymbolsParser::endOfFile() {
  if (fileStart_ && bomSeen_ < kBom.size()) {
    take(kBom.substr(0, bomSeen_));
  }
  if (kind_ == Kind::kUndecided) decide(/*atEnd=*/true);
  if (kind_ == Kind::kWords) {
    scan(carry_.rest(), /*atEnd=*/true);
    carry_.clear();
    scan_ = TokenScan{.hashComments = normalize_.has_value()};
  } else {
    table_->finish();
    storeValues();
    table_.reset();
  }
  fileStart_ = true;
  bomSeen_ = 0;
  kind_ = Kind::kUndecided;
}

std::size_t FileSymbolsParser::scan(std::string_view text, bool atEnd) {
  tokens_.clear();
  // Comments that start after a blank are scanned a byte at a time.
  if (normalize_) {
    const std::size_t done = scanTokens(text, atEnd, scan_, tokens_);
    store(text);
    return done;
  }
  std::size_t done = 0;
  // A line that an earlier piece began goes on to its LF; then the whole
  // lines go at once, and the rest as it comes.
  if (!scan_.lineStart || scan_.comment || scan_.tokenSeen > 0) {
    // A token carried from the last piece holds no LF: a long one is
    // searched once, not once a piece.
    const std::size_t lf = text.find('\n', scan_.tokenSeen);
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
  if (tokens_.empty() || !normalize_) {
    keep(text);
    return;
  }
  normalized_.clear();
  normalizedEnds_.clear();
  for (std::string_view token : tokens_) {
    normalizeSymbol(token, *normalize_, oneNormalized_);
    normalized_ += oneNormalized_;
    normalizedEnds_.push_back(normalized_.size());
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    tokens_[i] =
        std::string_view(normalized_).substr(start, normalizedEnds_[i] - start);
    start = normalizedEnds_[i];
  }
  keep(normalized_);
}

void FileSymbolsParser::keep(std::string_view text) {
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
