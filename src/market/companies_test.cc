#include "market/companies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

Companies::Company companyOf(std::string ticker, int cik) {
  return {.ticker = std::move(ticker),
          .cik = std::to_string(cik),
          .name = "Co " + std::to_string(cik),
          .otc = false};
}

// Tickers of every length the file gives, past many doublings of the
// table: each found as its own entry, byte for byte; a ticker seen again
// keeps its first entry; near misses find nothing.
TEST(CompaniesTest, EachTickerFindsItsFirstEntry) {
  Companies companies;
  EXPECT_EQ(companies.find("AAPL"), std::nullopt);  // an empty table
  constexpr int kCount = 20000;
  const auto tickerOf = [](int i) {
    std::string ticker;
    for (int n = i; ticker.size() < 1 + static_cast<std::size_t>(i % 7);
         n /= 26) {
      ticker += static_cast<char>('A' + n % 26);
    }
    return ticker + std::to_string(i);
  };
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(companies.add(companyOf(tickerOf(i), i))) << i;
  }
  // Seen again: refused, the first kept.
  EXPECT_FALSE(companies.add(companyOf(tickerOf(5), -1)));
  EXPECT_TRUE(companies.add(companyOf("", kCount)));  // empty is a ticker
  ASSERT_EQ(companies.size(), static_cast<std::size_t>(kCount) + 1);
  for (int i = 0; i < kCount; ++i) {
    const std::optional<std::uint32_t> found = companies.find(tickerOf(i));
    ASSERT_TRUE(found) << tickerOf(i);
    EXPECT_EQ(companies[*found].cik, std::to_string(i));
  }
  EXPECT_EQ(companies.find(""), kCount);
  // Near misses: a byte more or less, and a NUL past the end, which a
  // slot's zero padding must not match.
  for (const std::string& missing :
       {tickerOf(5) + "X", tickerOf(5).substr(1), std::string("a"),
        std::string(kCount, 'A'), tickerOf(5) + std::string(1, '\0')}) {
    EXPECT_EQ(companies.find(missing), std::nullopt) << missing;
  }
}

// Tickers longer than a slot's 8 bytes that share them: each is told
// apart by its whole text, and one absent finds nothing.
TEST(CompaniesTest, LongTickersSharingTheirHead) {
  Companies companies;
  const std::string head = "LONGHEAD";
  const std::string tails = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < tails.size(); ++i) {
    companies.add(companyOf(head + tails[i], static_cast<int>(i)));
  }
  for (std::size_t i = 0; i < tails.size(); ++i) {
    const std::optional<std::uint32_t> found = companies.find(head + tails[i]);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, i);
    const std::string absent = head + static_cast<char>('a' + i);
    EXPECT_EQ(companies.find(absent), std::nullopt) << absent;
  }
}

}  // namespace
