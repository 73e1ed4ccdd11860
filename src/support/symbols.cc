#include "support/symbols.h"

#include <cstring>
#include <stdexcept>

std::size_t SymbolSet::find(std::string_view symbol, std::uint32_t hash,
                            std::uint64_t word) const {
  const std::size_t mask = slots_.size() - 1;
  const bool inlined = symbol.size() <= kInline;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.length == kEmpty) return i;
    if (slot.hash != hash || slot.length != symbol.size()) continue;
    if (inlined ? slot.word == word
                : std::memcmp(bytes_.data() + slot.word, symbol.data(),
                              symbol.size()) == 0) {
      return i;
    }
  }
}

bool SymbolSet::contains(std::string_view symbol) const {
  if (slots_.empty()) return false;
  const std::size_t i =
      find(symbol, static_cast<std::uint32_t>(hash(symbol)), firstWord(symbol));
  return slots_[i].length != kEmpty;
}

bool SymbolSet::insert(std::string_view symbol, std::uint64_t symbolHash) {
  if (symbol.size() >= kEmpty) throw std::length_error("symbol too long");
  // Keep the load at or below 0.7 so that probe runs stay short.
  if ((size_ + 1) * 10 > slots_.size() * 7) grow();
  const auto hash = static_cast<std::uint32_t>(symbolHash);
  const std::uint64_t word = firstWord(symbol);
  Slot& slot = slots_[find(symbol, hash, word)];
  if (slot.length != kEmpty) return false;
  if (symbol.size() <= kInline) {
    slot.word = word;
  } else {
    slot.word = bytes_.size();
    bytes_.append(symbol);
  }
  slot.length = static_cast<std::uint32_t>(symbol.size());
  slot.hash = hash;
  ++size_;
  return true;
}

void SymbolSet::grow() {
  std::vector<Slot, HugePageAllocator<Slot>> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{0, kEmpty, 0});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.length == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].length != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
