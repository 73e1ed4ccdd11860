/*
 * Writes symbols to files in a temporary directory and compares the bytes read back, then provokes
 * write failures and compares the reason the exception carries.
 */
#include "output/write_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_binary.h"
#include "test_helpers.h"

namespace {

TEST(WriteSymbolsFileTest, DuplicateRule) {
  static const struct {
    std::vector<std::string> downloaded, fromFiles;
    bool allowDupes;
    // A space follows the last symbol too, so an empty symbol shows as a lone space.
    std::string want;
  } kCases[] = {
      {{"AAA", "BBB", "AAA"}, {"BBB", "CCC"}, false, "AAA BBB CCC "},
      {{"AAA", "BBB", "AAA"}, {"BBB", "CCC"}, true, "AAA BBB AAA BBB CCC "},
      // The written set compares exactly: case counts.
      {{"MSFT"}, {"msft"}, false, "MSFT msft "},
      // A symbol on two exchanges is written once, where it first stood.
      {{"X", "Y", "Z", "X"}, {}, false, "X Y Z "},
      {{}, {"X"}, false, "X "},
      {{"", "A", ""}, {"B"}, false, " A B "},
      {{"A\nB", "\"q\""}, {}, false, "A\nB \"q\" "},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    // Longer than any wanted output, so old bytes left behind would show in the comparison.
    writeFile(path, "old content that is longer than the new one");
    writeOneList(path, listOf(c.downloaded),
                 fileSymbolsOf(c.fromFiles, !c.allowDupes));
    EXPECT_EQ(readFile(path), c.want) << c.want;
  }
}

TEST(WriteSymbolsFileTest, FailuresAreRaisedWithTheirReason) {
  TempDir dir;
  // The missing directory fails before a byte is written; /dev/full opens but fails the write.
  const struct {
    std::string path;
    const char* reason;
  } kCases[] = {
      {dir.file("no/such/dir/out.txt"), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& c : kCases) {
    try {
      writeOneList(c.path, listOf({"A"}), fileSymbolsOf({}, true));
      // Without this, a write that throws nothing would pass, as the check stands in the catch.
      ADD_FAILURE() << c.path << " was written";
    } catch (const SymbolsFileWriterException& e) {
      EXPECT_EQ(e.reason(), c.path + ": " + c.reason);
    }
  }
}

}  // namespace
