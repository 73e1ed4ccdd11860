/*
 * Runs writeSymbolsFile against real paths and compares what it prints and leaves behind with
 * exact text. Each test captures stdout before the call, since the start line is expected even
 * when the call throws. The completion line is expected only after a successful write.
 */
#include "output/symbols_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_binary.h"

namespace {

SymbolList listOf(const std::vector<std::string>& symbols) {
  SymbolList list;
  for (const auto& s : symbols) list.push_back(s);
  return list;
}

TEST(WriteSymbolsFileTest, DuplicateRule) {
  static const struct {
    std::vector<std::string> downloaded, fromFiles;
    bool allowDupes;
    // The exact bytes expected: one blank follows every symbol, the last included. Thus "", "A",
    // "" and a file's "" give " A ": the first empty symbol leaves a lone blank, then comes "A ",
    // and the later empties are duplicates.
    std::string want;
  } kCases[] = {
      {{"AAA", "BBB", "AAA"}, {"BBB", "CCC"}, false, "AAA BBB CCC "},
      {{"AAA", "BBB", "AAA"}, {"BBB", "CCC"}, true, "AAA BBB AAA BBB CCC "},
      // The written set compares exactly: case counts.
      {{"MSFT"}, {"msft"}, false, "MSFT msft "},
      // A symbol on two exchanges is written once, where it first stood.
      {{"X", "Y", "Z", "X"}, {}, false, "X Y Z "},
      {{}, {"X"}, false, "X "},
      {{"", "A", ""}, {""}, false, " A "},
      {{"A\nB", "\"q\""}, {}, false, "A\nB \"q\" "},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    // Longer than any expected result, so a write that failed to drop the old tail would show in
    // the comparison.
    writeFile(path, "old content that is longer than the new one");
    testing::internal::CaptureStdout();
    writeSymbolsFile(path, listOf(c.downloaded), listOf(c.fromFiles),
                     c.allowDupes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating output symbols file: " + path +
                  "\nSymbols file generation complete\n");
    EXPECT_EQ(readFile(path), c.want) << c.want;
  }
}

TEST(WriteSymbolsFileTest, UnopenableFileIsAnnouncedThenRaised) {
  TempDir dir;
  const std::string path = dir.file("no/such/dir/out.txt");
  testing::internal::CaptureStdout();
  EXPECT_THROW(writeSymbolsFile(path, listOf({"A"}), listOf({}), false),
               SymbolsFileWriterException);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Creating output symbols file: " + path + "\n");
}

TEST(WriteSymbolsFileTest, FailedWriteIsNeverReportedComplete) {
  testing::internal::CaptureStdout();
  // On Linux this device opens normally but fails writes with ENOSPC, so the error comes after
  // opening.
  EXPECT_THROW(writeSymbolsFile("/dev/full", listOf({"A"}), listOf({}), false),
               SymbolsFileWriterException);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Creating output symbols file: /dev/full\n");
}

}  // namespace
