#include "output/first_occurrences.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <thread>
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

// The lists filed one by one, some on another thread as the run files them
// while later lists download, give the flags of one list holding them all,
// whichever of them are filed before the rest.
TEST(FirstOccurrencesTest, ListByListAsAllAtOnce) {
  std::mt19937 random(7);
  const auto symbol = [&random] {
    return std::to_string(random() % 3'000) +
           std::string(random() % 10, 'x');
  };
  std::vector<SymbolList> lists(4);
  SymbolList all;
  for (SymbolList& list : lists) {
    const std::size_t size = random() % 5'000;
    for (std::size_t i = 0; i < size; ++i) {
      const std::string s = symbol();
      list.push_back(s);
      all.push_back(s);
    }
  }
  std::vector<std::string> files;
  for (int i = 0; i < 2'000; ++i) files.push_back(symbol());
  const DistinctSymbols fromFiles = distinctOf(files);
  const std::vector<std::uint8_t> want = plainly(all, fromFiles.list());
  for (std::size_t early = 0; early <= lists.size(); ++early) {
    for (std::size_t slots : {std::size_t{0}, std::size_t{1}}) {
      FirstOccurrences rule(lists, slots);
      std::thread other([&] {
        for (std::size_t i = 0; i < early; ++i) rule.fileNext();
      });
      other.join();
      EXPECT_EQ(rule.filed(), early);
      const WriteFlags flags = rule.finish(fromFiles.list());
      std::vector<std::uint8_t> got;
      for (const auto& list : flags.downloaded) {
        got.insert(got.end(), list.begin(), list.end());
      }
      got.insert(got.end(), flags.files.begin(), flags.files.end());
      EXPECT_EQ(got, want) << early << " filed early, slots " << slots;
    }
  }
  // No downloaded symbols at all: every file symbol is written.
  FirstOccurrences none(std::span<const SymbolList>{});
  EXPECT_EQ(none.finish(fromFiles.list()).files,
            std::vector<std::uint8_t>(fromFiles.list().size(), 1));
}

}  // namespace
