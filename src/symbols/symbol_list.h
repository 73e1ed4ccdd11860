// SymbolList, the ordered list that carries symbols through a run:
// appended at the end, duplicates allowed. It keeps all bytes in one buffer,
// so a list of millions of short symbols costs little more than the symbols
// themselves; elements are read as string_views that stay valid until the
// next append. The buffer ends with kPadding bytes past the last symbol, so
// that the 8 bytes at the start of any symbol read from a list may be read
// (packShortPadded).
#ifndef SYMLIST_SYMBOLS_SYMBOL_LIST_H_
#define SYMLIST_SYMBOLS_SYMBOL_LIST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "symbols/growing_block.h"

class SymbolList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const {
      return std::string_view(list_->bytes_.data() + begin_, end_ - begin_);
    }
    const_iterator& operator++() {
      ++index_;
      begin_ = end_;
      end_ = index_ < list_->size_ ? list_->end(index_) : end_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const {
      return index_ == other.index_;
    }

   private:
    friend class SymbolList;
    // The symbol's bounds are kept, so that a step reads one offset.
    const_iterator(const SymbolList* list, std::size_t index)
        : list_(list),
          index_(index),
          begin_(index == 0 || index > list->size_ ? 0 : list->end(index - 1)),
          end_(index < list->size_ ? list->end(index) : begin_) {}
    const SymbolList* list_ = nullptr;
    std::size_t index_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
  };

  SymbolList() = default;
  SymbolList(SymbolList&& other) noexcept { *this = std::move(other); }
  SymbolList& operator=(SymbolList&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    used_ = std::exchange(other.used_, 0);
    chunks_ = std::move(other.chunks_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // Bytes that may be read past the end of the last symbol.
  static constexpr std::size_t kPadding = 8;

  // Throws std::length_error for a symbol of 4 GiB or more (more exactly,
  // when one chunk of 262,144 symbols would hold 4 GiB).
  void push_back(std::string_view symbol) { push_back(symbol, nullptr); }

  // As above, where the bytes up to `readable` may be read: a symbol of up
  // to 8 bytes with 8 readable bytes at its start is copied as one word.
  void push_back(std::string_view symbol, const char* readable) {
    const std::size_t n = symbol.size();
    char* to = room(n);
    if (n <= 8 && readable != nullptr && readable - symbol.data() >= 8) {
      std::memcpy(to, symbol.data(), 8);
    } else {
      std::memcpy(to, symbol.data(), n);
    }
    add(n);
  }

  // Appends a symbol of `n` bytes that write(to) writes at `to`, all n of
  // them: a symbol made in the list rather than made elsewhere and copied
  // in, so that it costs its size once. Throws as push_back does.
  template <typename Write>
  void emplace_back(std::size_t n, const Write& write) {
    write(room(n));
    add(n);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // REQUIRES: i < size().
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : end(i - 1);
    return std::string_view(bytes_.data() + begin, end(i) - begin);
  }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  // The end offsets live in chunks of 1 MiB that never move, so a growing
  // list copies nothing and leaves less than one chunk unused; each holds 32
  // bits an offset, counted from where its first symbol starts.
  static constexpr std::size_t kChunkBits = 18;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kChunkMask = kChunk - 1;
  struct Chunk {
    std::size_t base;
    std::uint32_t ends[kChunk];
  };

  std::size_t end(std::size_t i) const {
    const Chunk& chunk = *chunks_[i >> kChunkBits];
    return chunk.base + chunk.ends[i & kChunkMask];
  }

  // Room for the next symbol, of `n` bytes, and its padding; add(n) then
  // takes it in.
  char* room(std::size_t n) {
    const std::size_t begin = used_;
    const bool newChunk = (size_ & kChunkMask) == 0;
    if (n > UINT32_MAX - (newChunk ? 0 : begin - chunks_.back()->base)) {
      throw std::length_error("symbol too long");
    }
    if (begin + n + kPadding > bytes_.size()) grow(begin + n + kPadding);
    if (newChunk) {
      chunks_.push_back(std::make_unique_for_overwrite<Chunk>());
      chunks_.back()->base = begin;
    }
    return bytes_.data() + begin;
  }
  void add(std::size_t n) {
    std::memset(bytes_.data() + used_ + n, 0, kPadding);  // one store, mostly
    used_ += n;
    chunks_.back()->ends[size_ & kChunkMask] =
        static_cast<std::uint32_t>(used_ - chunks_.back()->base);
    ++size_;
  }

  // Makes room for `needed` bytes: at least twice the room there was, so
  // that a growing list copies each byte at most about once (a large block
  // grows without copying: huge_page_allocator.h).
  void grow(std::size_t needed) {
    bytes_.grow(std::max(needed, 2 * bytes_.size() + 1024));
  }

  // The symbols back to back, then kPadding zero bytes; used_ bytes of
  // symbols in the block.
  GrowingBlock bytes_;
  std::size_t used_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

// Destroys and frees `symbols` (none included): the deleter of the handles
// that carry a SymbolList from the part that made it.
inline void deleteSymbolList(SymbolList* symbols) { delete symbols; }

#endif  // SYMLIST_SYMBOLS_SYMBOL_LIST_H_
