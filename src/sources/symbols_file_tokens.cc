#include "sources/symbols_file_tokens.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// What a byte does to the tokens: belongs to one, ends one as a delimiter
// (comma, semicolon, blank, tab), or ends one and its line (LF).
enum ByteKind : std::uint8_t { kToken, kDelimiter, kLineEnd };

constexpr std::array<ByteKind, 256> kKind = [] {
  std::array<ByteKind, 256> table{};
  for (unsigned char c : {',', ';', ' ', '\t'}) table[c] = kDelimiter;
  table['\n'] = kLineEnd;
  return table;
}();

ByteKind kindOf(char c) { return kKind[static_cast<unsigned char>(c)]; }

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
    m.delimiters |= std::uint32_t{kindOf(p[i]) == kDelimiter} << i;
    m.lf |= std::uint32_t{p[i] == '\n'} << i;
    m.cr |= std::uint32_t{p[i] == '\r'} << i;
  }
  return m;
}
#endif

}  // namespace

void splitWholeLines(std::string_view text,
                     std::vector<std::string_view>& tokens) {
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

std::size_t scanTokens(std::string_view text, bool atEnd, TokenScan& scan,
                       std::vector<std::string_view>& tokens) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t p = 0;
  for (;;) {
    std::size_t start = p;
    std::size_t q = p;
    if (scan.tokenSeen > 0) {
      // A token that the last text left goes on; its first bytes are known.
      q = scan.tokenSeen;
      scan.tokenSeen = 0;
    } else {
      if (scan.comment) {
        const void* lf = std::memchr(data + p, '\n', size - p);
        if (lf == nullptr) return size;
        scan.comment = false;
        scan.lineStart = true;
        p = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
      }
      if (scan.lineStart) {
        if (p == size) return size;
        const bool slash = data[p] == '/';
        if (slash && p + 1 == size && !atEnd) return p;  // "//" yet?
        scan.lineStart = false;
        if (data[p] == '#' || (slash && p + 1 < size && data[p + 1] == '/')) {
          scan.comment = true;
          continue;
        }
      }
      const std::size_t skipped = p;
      while (p < size && kindOf(data[p]) == kDelimiter) ++p;
      if (p > skipped) scan.blankBefore = data[p - 1] == ' ' || data[p - 1] == '\t';
      if (p == size) return size;
      if (kindOf(data[p]) == kLineEnd) {
        scan.lineStart = true;
        scan.blankBefore = false;
        ++p;
        continue;
      }
      if (scan.hashComments && scan.blankBefore && data[p] == '#') {
        scan.comment = true;
        scan.blankBefore = false;
        continue;
      }
      scan.blankBefore = false;
      start = q = p;
    }
    while (q < size && kindOf(data[q]) == kToken) ++q;
    if (q == size && !atEnd) {
      scan.tokenSeen = q - start;
      return start;
    }
    std::size_t end = q;
    // A CR right before an LF ends the line with it.
    if (q < size && data[q] == '\n' && data[end - 1] == '\r') --end;
    if (end > start) tokens.push_back(text.substr(start, end - start));
    p = q;
  }
}
