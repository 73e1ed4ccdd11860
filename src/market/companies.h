// The companies behind tickers, as the SEC's ticker file gives them: for
// each ticker, the registrant's CIK and its name, and whether the SEC
// lists it on OTC. One entry a ticker, in the file's order; a ticker seen
// again keeps its first entry. Filled by the SEC's ticker file's reader
// (sources/sec_tickers.h); read by the OTC listing and the write step (the
// cik and issuer columns).
#ifndef SYMLIST_MARKET_COMPANIES_H_
#define SYMLIST_MARKET_COMPANIES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    if (byTicker_.contains(company.ticker)) return false;
    entries_.push_back(std::move(company));
    try {
      byTicker_.emplace(entries_.back().ticker, entries_.size() - 1);
    } catch (...) {
      entries_.pop_back();  // nothing half added
      throw;
    }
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
    // Most symbols of a big run are no ticker of the SEC's: a filter of
    // one bit a ticker turns nearly all of them away before the table.
    if (ticker.size() > longest_) return std::nullopt;
    const std::uint64_t bit = filterBit(ticker);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return std::nullopt;
    const auto found = byTicker_.find(ticker);
    if (found == byTicker_.end()) return std::nullopt;
    return static_cast<std::uint32_t>(found->second);
  }

 private:
  static constexpr std::size_t kFilterBits = std::size_t{1} << 18;

  // The filter's bit of `ticker`: FNV-1a of its bytes.
  static std::uint64_t filterBit(std::string_view ticker) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : ticker) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    return (hash ^ (hash >> 32)) % kFilterBits;
  }

  std::size_t longest_ = 0;  // the longest ticker's bytes
  std::array<std::uint64_t, kFilterBits / 64> filter_{};
  // A deque, so that the keys, which view the entries' tickers, stay put.
  std::deque<Company> entries_;
  std::unordered_map<std::string_view, std::size_t> byTicker_;
};

#endif  // SYMLIST_MARKET_COMPANIES_H_
