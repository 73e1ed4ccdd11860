#include "support/symbols.h"

#include <cstring>
#include <stdexcept>

namespace {

// A fast hash for short byte strings: eight bytes at a time, multiply and fold.
std::uint64_t hashBytes(std::string_view s) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = s.size() * kMul;
  const char* p = s.data();
  std::size_t n = s.size();
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::size_t SymbolSet::find(std::string_view symbol, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.length == kEmpty) return i;
    if (slot.hash == hash && slot.length == symbol.size() &&
        std::memcmp(bytes_.data() + slot.offset, symbol.data(),
                    symbol.size()) == 0) {
      return i;
    }
  }
}

bool SymbolSet::contains(std::string_view symbol) const {
  if (slots_.empty()) return false;
  const auto hash = static_cast<std::uint32_t>(hashBytes(symbol));
  return slots_[find(symbol, hash)].length != kEmpty;
}

bool SymbolSet::insert(std::string_view symbol) {
  if (symbol.size() >= kEmpty) throw std::length_error("symbol too long");
  // Keep the load at or below 0.7 so that probe runs stay short.
  if ((size_ + 1) * 10 > slots_.size() * 7) grow();
  const auto hash = static_cast<std::uint32_t>(hashBytes(symbol));
  Slot& slot = slots_[find(symbol, hash)];
  if (slot.length != kEmpty) return false;
  slot.offset = bytes_.size();
  slot.length = static_cast<std::uint32_t>(symbol.size());
  slot.hash = hash;
  bytes_.append(symbol);
  ++size_;
  return true;
}

void SymbolSet::grow() {
  std::vector<Slot> old;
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
