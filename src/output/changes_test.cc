#include "output/changes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "contents.h"
#include "test_helpers.h"

namespace {

using Symbols = std::vector<std::string>;

// The changes file from `old` to `fresh`.
std::string changes(const Symbols& old, const Symbols& fresh) {
  std::string text;
  const SymbolList oldList = listOf(old);
  // Each new symbol's place goes with it to added(); each old symbol's
  // place in the old list to removed().
  const Changes counts = describeChanges(
      oldList,
      [&fresh](const auto& visit) {
        for (std::size_t i = 0; i < fresh.size(); ++i) visit(fresh[i], i);
      },
      [&](std::string_view symbol, std::size_t i) {
        EXPECT_EQ(symbol, fresh[i]);
        text.append("+").append(symbol).append("\n");
      },
      [&](std::string_view symbol, std::size_t i) {
        EXPECT_EQ(symbol, old[i]);
        text.append("-").append(symbol).append("\n");
      });
  return text + "(" + std::to_string(counts.added) + "+" +
         std::to_string(counts.removed) + "-)";
}

TEST(DescribeChangesTest, AddedInNewOrderThenRemovedInOldOrder) {
  static const struct {
    const char* name;
    Symbols old, fresh;
    std::string want;
  } kCases[] = {
      {"no old output", {}, {"B", "A"}, "+B\n+A\n(2+0-)"},
      {"the same list", {"A", "B"}, {"A", "B"}, "(0+0-)"},
      {"the same symbols in another order", {"A", "B"}, {"B", "A"}, "(0+0-)"},
      {"come and gone",
       {"GONE1", "KEPT", "GONE2"},
       {"NEW2", "KEPT", "NEW1"},
       "+NEW2\n+NEW1\n-GONE1\n-GONE2\n(2+2-)"},
      {"nothing left", {"A", "B"}, {}, "-A\n-B\n(0+2-)"},
      // Each distinct symbol one line at most, though either list repeats.
      {"repeats", {"X", "X", "Y"}, {"N", "N", "Y"}, "+N\n-X\n(1+1-)"},
      // Exact bytes: case counts.
      {"case", {"msft"}, {"MSFT"}, "+MSFT\n-msft\n(1+1-)"},
      {"long symbols",
       {"A-LONG-SYMBOL-1", "A-LONG-SYMBOL-2"},
       {"A-LONG-SYMBOL-2", "A-LONG-SYMBOL-3"},
       "+A-LONG-SYMBOL-3\n-A-LONG-SYMBOL-1\n(1+1-)"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(changes(c.old, c.fresh), c.want) << c.name;
  }
}

// The old output in either layout, its symbols cut by the reads' blocks
// anywhere.
TEST(ReadOldSymbolsTest, SplitsAtBlanksAndLineEnds) {
  std::string text;
  Symbols want;
  for (int i = 0; i < 30'000; ++i) {
    want.push_back(std::string("S").append(std::to_string(i)));
    text += want.back() + (i % 3 == 0 ? "\n" : " ");
  }
  text += "  \n\nLAST\rCR";  // a CR is part of a symbol
  want.push_back("LAST\rCR");
  TempDir dir;
  writeFile(dir.file("old.txt"), text);
  const int fd = open(dir.file("old.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  SymbolList symbols;
  EXPECT_EQ(readOldSymbols(fd, symbols, Format::kSpaces), 0);
  close(fd);
  EXPECT_EQ(symbolsOf(symbols), want);
  SymbolList none;
  EXPECT_EQ(readOldSymbols(-1, none, Format::kSpaces), EBADF);
}

}  // namespace
