#include "output/first_occurrences.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_helpers.h"

namespace {

// The flags found with a std::set, one symbol after another.
std::vector<std::uint8_t> plainly(const SymbolList& downloaded,
                                  const SymbolList& fromFiles) {
  std::set<std::string_view> seen;
  std::vector<std::uint8_t> write;
  for (std::string_view symbol : downloaded) {
    write.push_back(seen.insert(symbol).second ? 1 : 0);
  }
  for (std::string_view symbol : fromFiles) {
    write.push_back(seen.count(symbol) ? 0 : 1);
  }
  return write;
}

TEST(SymbolsToWriteTest, FirstDownloadsAndFileSymbolsNotDownloaded) {
  const SymbolList downloaded =
      listOf({"AAA", "BBB", "AAA", "", "a-long-symbol-of-bytes", ""});
  const DistinctSymbols fromFiles = distinctOf(
      {"BBB", "CCC", "aaa", "a-long-symbol-of-bytes", "a-long-symbol"});
  EXPECT_EQ(symbolsToWrite(downloaded, fromFiles),
            (std::vector<std::uint8_t>{1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}));
  const SymbolList none;
  EXPECT_TRUE(symbolsToWrite(none, distinctOf({})).empty());
  EXPECT_EQ(symbolsToWrite(none, fromFiles),
            (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
}

// Symbols of every length around the 7 bytes that a slot holds whole and the
// 8 bytes that the split reads, with many repeats; tables that start small
// must grow many times and still find every repeat.
TEST(SymbolsToWriteTest, AgreesWithASetOnManySymbols) {
  std::mt19937 random(5);
  const auto symbol = [&random] {
    std::string s = std::to_string(random() % 60'000);
    return s +
           std::string(random() % 12, static_cast<char>('A' + random() % 3));
  };
  SymbolList downloaded;
  for (int i = 0; i < 100'000; ++i) downloaded.push_back(symbol());
  std::vector<std::string> files;
  for (int i = 0; i < 40'000; ++i) files.push_back(symbol());
  const DistinctSymbols fromFiles = distinctOf(files);
  const std::vector<std::uint8_t> want = plainly(downloaded, fromFiles.list());
  EXPECT_EQ(symbolsToWrite(downloaded, fromFiles), want);
  EXPECT_EQ(symbolsToWrite(downloaded, fromFiles, 1), want);
}

}  // namespace
