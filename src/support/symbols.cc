#include "support/symbols.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * kMul;
  return h ^ (h >> 29);
}

// The first min(8, size) bytes of `s`, zero-padded.
std::uint64_t firstWord(std::string_view s) {
  std::uint64_t w = 0;
  std::memcpy(&w, s.data(), s.size() < 8 ? s.size() : 8);
  return w;
}

}  // namespace

std::uint64_t SymbolSet::hash(std::string_view s) {
  std::uint64_t h = s.size() * kMul;
  const char* p = s.data();
  std::size_t n = s.size();
  while (n > 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = mix(h, w);
    p += 8;
    n -= 8;
  }
  h = mix(h, firstWord(std::string_view(p, n)));
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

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
  const std::size_t i = find(symbol, static_cast<std::uint32_t>(hash(symbol)),
                             firstWord(symbol));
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
