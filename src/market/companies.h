// The companies behind tickers, as the SEC's ticker file gives them: for
// each ticker, the registrant's CIK and its name, and whether the SEC
// lists it on OTC. One entry a ticker, in the file's order; a ticker seen
// again keeps its first entry. Filled by the SEC's ticker file's reader
// (sources/sec_tickers.h); read by the OTC listing, the listings' join
// (sources/company_join.h) and the write step (the cik and issuer columns,
// for file symbols).
#ifndef SYMLIST_MARKET_COMPANIES_H_
#define SYMLIST_MARKET_COMPANIES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/sip_hash.h"

class Companies {
 public:
  struct Company {
    std::string ticker;  // without blanks around it
    std::string cik;     // digits, no leading zero
    std::string name;
    bool otc;
  };

  Companies() = default;
  Companies(const Companies&) = delete;
  Companies& operator=(const Companies&) = delete;

  // Adds the company of `ticker`, unless the ticker has one already.
  // Returns whether it was added.
  bool add(Company company) {
    const std::uint64_t hash = hashOf(company.ticker);
    if (findHashed(company.ticker, hash)) return false;
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    entries_.push_back(std::move(company));
    place(hash, static_cast<std::uint32_t>(entries_.size() - 1));
    const std::string& ticker = entries_.back().ticker;
    longest_ = std::max(longest_, ticker.size());
    const std::uint64_t bit = filterBit(ticker);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    return true;
  }

  std::size_t size() const { return entries_.size(); }

  // REQUIRES: i < size().
  const Company& operator[](std::size_t i) const { return entries_[i]; }

  // The entry of `ticker`, compared byte for byte, if any.
  std::optional<std::uint32_t> find(std::string_view ticker) const {
    if (ticker.size() > longest_) return std::nullopt;
    // Most symbols of a big run are no ticker of the SEC's: a filter of
    // one bit a ticker turns nearly all of them away before the table.
    const std::uint64_t bit = filterBit(ticker);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return std::nullopt;
    return findHashed(ticker, hashOf(ticker));
  }

 private:
  static constexpr std::size_t kFilterBits = std::size_t{1} << 18;
  static constexpr std::uint32_t kEmpty = 0xffffffff;

  // A slot of the table: a ticker's first 8 bytes (zeros past its end)
  // and its length, so that a ticker of up to 8 bytes, as nearly all are,
  // is compared in its slot alone, and its entry.
  struct Slot {
    std::uint64_t head = 0;
    std::uint32_t size = 0;
    std::uint32_t index = kEmpty;
  };

  static std::uint64_t headOf(std::string_view ticker) {
    std::uint64_t head = 0;
    if (!ticker.empty()) {
      std::memcpy(&head, ticker.data(),
                  std::min<std::size_t>(8, ticker.size()));
    }
    return head;
  }

  // The filter's bit of `ticker`: FNV-1a of its bytes, cheaper than the
  // table's hash for the many symbols it turns away. Symbols crafted to
  // share a bit only reach the table, whose hash is keyed.
  static std::uint64_t filterBit(std::string_view ticker) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : ticker) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    return (hash ^ (hash >> 32)) & (kFilterBits - 1);
  }

  // The table's hash: the keyed hash of the duplicate sets
  // (symbols/sip_hash.h), so that tickers crafted to collide spread like
  // any others.
  std::uint64_t hashOf(std::string_view ticker) const {
    return symbolHash(ticker, key_);
  }

  std::size_t slotOf(std::uint64_t hash) const {
    return hash & (slots_.size() - 1);
  }

  std::optional<std::uint32_t> findHashed(std::string_view ticker,
                                          std::uint64_t hash) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint64_t head = headOf(ticker);
    // Linear probing in a table at most half full.
    for (std::size_t at = slotOf(hash);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.index == kEmpty) return std::nullopt;
      if (slot.head == head && slot.size == ticker.size() &&
          (ticker.size() <= 8 || entries_[slot.index].ticker == ticker)) {
        return slot.index;
      }
    }
  }

  // Puts entry `index` in the first free slot from its hash's.
  void place(std::uint64_t hash, std::uint32_t index) {
    std::size_t at = slotOf(hash);
    while (slots_[at].index != kEmpty) at = (at + 1) & (slots_.size() - 1);
    const std::string_view ticker = entries_[index].ticker;
    slots_[at] = {.head = headOf(ticker),
                  .size = static_cast<std::uint32_t>(ticker.size()),
                  .index = index};
  }

  // Doubles the table (at least 64 slots) and places every entry again.
  void grow() {
    std::vector<Slot> slots(std::max<std::size_t>(64, slots_.size() * 2));
    slots_.swap(slots);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      place(hashOf(entries_[i].ticker), i);
    }
  }

  SipKey key_ = runSipKey();
  std::size_t longest_ = 0;  // the longest ticker's bytes
  std::array<std::uint64_t, kFilterBits / 64> filter_{};
  std::vector<Company> entries_;  // in the order added
  std::vector<Slot> slots_;       // a power of two, or none
};

#endif  // SYMLIST_MARKET_COMPANIES_H_
