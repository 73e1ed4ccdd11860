#include "sources/file_symbols_parser.h"

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "support/read_to_end.h"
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

// The bytes of one 16-byte block that end tokens, as bit masks: bit i stands
// for byte i.
struct BlockMasks {
  std::uint32_t delimiters;  // comma, semicolon, blank, tab
  std::uint32_t lf;
  std::uint32_t cr;
};

#if defined(__SSE2__)
BlockMasks masksOf(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i delimiters = _mm_or_si128(_mm_or_si128(is(','), is(';')),
                                          _mm_or_si128(is(' '), is('\t')));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(delimiters)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(is('\n'))),
          static_cast<std::uint32_t>(_mm_movemask_epi8(is('\r')))};
}
#else
BlockMasks masksOf(const char* p) {
  BlockMasks m{0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    m.delimiters |= std::uint32_t{isDelimiter(p[i])} << i;
    m.lf |= std::uint32_t{p[i] == '\n'} << i;
    m.cr |= std::uint32_t{p[i] == '\r'} << i;
  }
  return m;
}
#endif

// Appends the symbols of `text`, a run of whole lines each ended by an LF,
// to `tokens`: 16 bytes at a time, a bit mask of the bytes that end tokens
// (delimiters, LF, and a CR right before an LF) is made, and the tokens are
// the runs of clear bits. A line that starts with "#" or "//" is skipped to
// its LF.
void splitLines(std::string_view text, std::vector<std::string_view>& tokens) {
  const char* const begin = text.data();
  const std::size_t size = text.size();
  std::size_t tokenStart = 0;
  bool inToken = false;
  // The next line start to check for a comment, and whether the bytes up to
  // the next LF belong to a comment.
  std::size_t lineStart = 0;
  bool inComment = false;
  char tail[16];
  for (std::size_t block = 0; block < size; block += 16) {
    const std::size_t valid = std::min<std::size_t>(16, size - block);
    const char* p = begin + block;
    if (valid < 16) {
      // The last bytes: a copy padded with blanks, so that no load runs past
      // the text.
      std::memset(tail, ' ', sizeof tail);
      std::memcpy(tail, p, valid);
      p = tail;
    }
    const BlockMasks m = masksOf(p);
    // A CR ends a token only right before an LF, which may start the next
    // block; the text ends with an LF, so that byte exists.
    std::uint32_t crlf = m.cr & (m.lf >> 1);
    if ((m.cr & 0x8000) && valid == 16 && block + 16 < size &&
        begin[block + 16] == '\n') {
      crlf |= 0x8000;
    }
    std::uint32_t ends = m.delimiters | m.lf | crlf;
    if (valid < 16) ends |= ~((std::uint32_t{1} << valid) - 1) & 0xffff;
    // Comments: from each line start in this block (the first may be left
    // from an earlier one) up to its LF, every byte ends tokens.
    std::uint32_t lineStarts = (m.lf << 1) & 0xffff;
    if (lineStart >= block && lineStart < block + 16) {
      lineStarts |= std::uint32_t{1} << (lineStart - block);
    }
    std::uint32_t lfs = m.lf;
    std::uint32_t comment = 0;
    std::size_t from = 0;  // bits below `from` are settled
    if (inComment) {
      // Up to the first LF of this block.
      const std::uint32_t upTo = lfs ? (lfs & -lfs) - 1 : 0xffff;
      comment |= upTo;
      if (lfs != 0) {
        inComment = false;
        from = static_cast<std::size_t>(__builtin_ctz(lfs)) + 1;
      } else {
        from = 16;
      }
    }
    std::uint32_t starts = lineStarts >> from << from;
    while (starts != 0) {
      const std::size_t at = static_cast<std::size_t>(__builtin_ctz(starts));
      starts &= starts - 1;
      const std::size_t where = block + at;
      if (where >= size) break;
      if (!isComment(text.substr(where, 2))) continue;
      const std::uint32_t later = lfs >> at << at;
      if (later == 0) {
        comment |= 0xffff & ~((std::uint32_t{1} << at) - 1);
        inComment = true;
        break;
      }
      const std::uint32_t lfBit = later & -later;
      comment |= (lfBit - 1) & ~((std::uint32_t{1} << at) - 1);
      starts &= ~(lfBit - 1);  // no line starts inside the comment
    }
    // A line that starts right after this block is checked with the next.
    lineStart = (m.lf & 0x8000) ? block + 16 : size;
    ends |= comment;
    // The tokens: runs of clear bits, one of them perhaps begun earlier.
    std::size_t bit = 0;
    while (bit < 16) {
      if (inToken) {
        const std::uint32_t stop = ends >> bit;
        if (stop == 0) break;  // the token goes on into the next block
        const std::size_t end = block + bit + __builtin_ctz(stop);
        tokens.push_back(text.substr(tokenStart, end - tokenStart));
        inToken = false;
        bit = end - block;
      } else {
        const std::uint32_t go = ~ends & 0xffff & (0xffffu << bit);
        if (go == 0) break;
        bit = static_cast<std::size_t>(__builtin_ctz(go));
        tokenStart = block + bit;
        inToken = true;
      }
    }
  }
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
  const int error =
      readToEnd(fd, block_, [this](std::string_view piece) { feed(piece); });
  // A directory or an I/O error must not pass for a short file.
  if (error != 0) {
    throw vorlan::FileSymbolsParserException(systemReason(name, error));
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
  splitLines(text, tokens_);
  storeTokens(text);
}

void FileSymbolsParser::storeTokens(std::string_view text) {
  if (unique_) {
    // The lower-cased text holds each token's lower-cased form at the same
    // offset, and 8 bytes more, so that short keys load as one word; the
    // set keeps the tokens that are new.
    toLowerInto(text, lowered_);
    lowered_.append(8, '\0');
    const std::string_view lowered(lowered_);
    std::size_t kept = 0;
    seen_.insertEach<true>(
        tokens_.size(),
        [&](std::size_t i) {
          return lowered.substr(
              static_cast<std::size_t>(tokens_[i].data() - text.data()),
              tokens_[i].size());
        },
        [&](std::size_t i) { tokens_[kept++] = tokens_[i]; });
    tokens_.resize(kept);
  }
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
  seen_ = SymbolSet();  // no more files: the seen set is done with
  return vorlan::ManagedPtr<SymbolList>(symbols_.release(), deleteSymbolList);
}

FileSymbols FileSymbolsParser::takeFileSymbols() {
  if (!unique_) return takeSymbols();
  if (transformer_ != nullptr) {
    throw std::logic_error("transformed symbols need not be distinct");
  }
  return DistinctSymbols(takeSymbols());
}

vorlan::ManagedPtr<SymbolList> parseSymbolsFiles(
    const std::vector<std::string>& fileNames, bool unique,
    SymbolTransformer* transformer) {
  FileSymbolsParser parser(fileNames, unique, transformer);
  return parser.takeSymbols();
}
