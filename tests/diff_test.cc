// End to end: the layout of the list (--lines) and the changes (--diff):
// the symbols that came and went against the output as it was, and both
// files changed together or not at all.
#include <gtest/gtest.h>

#include <string>

#include "e2e_harness.h"
#include "listings.h"

namespace {

// The console of a run that wrote its changes.
std::string changed(int added, int removed,
                    const std::string& output = "out.txt") {
  return "Creating output symbols file: " + output +
         "\nChanges written: " + std::to_string(added) + " added, " +
         std::to_string(removed) +
         " removed\n"
         "Symbols file generation complete\n";
}

TEST(ChangesTest, LinesAndChanges) {
  const Case kCases[] = {
      {.name = "one symbol a line",
       .args = {"--lines", "-o", "out.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\nCCC\n"}},
       .wantOut = created(),
       .wantOutput = "AAA\nBBB\nCCC\n"},
      {.name = "no old output",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}},
       .wantOut = changed(2, 0),
       .wantOutput = "AAA BBB ",
       .wantFiles = {{"changes.txt", "+AAA\n+BBB\n"}}},
      {.name = "the same list",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}, {"changes.txt", "an older diff"}},
       .wantOut = changed(0, 0),
       .outputBefore = "AAA BBB ",
       .wantOutput = "AAA BBB ",
       .wantFiles = {{"changes.txt", ""}}},
      {.name = "symbols gone and come, downloads first",
       .args = {"-q", "-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "KEPT NEW1 KEPT2\n"}},
       .answers = {{kNasdaqPath, {200, listing({"DL1", "KEPT"})}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + changed(2, 2),
       .outputBefore = "GONE1 KEPT GONE2 KEPT2 GONE1 ",
       .wantOutput = "DL1 KEPT NEW1 KEPT2 ",
       .wantFiles = {{"changes.txt", "+DL1\n+NEW1\n-GONE1\n-GONE2\n"}},
       .wantRequests = {{kNasdaqPath}}},
      {.name = "an old output of one symbol a line",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA CCC\n"}},
       .wantOut = changed(1, 1),
       .outputBefore = "AAA\nBBB\n",
       .wantOutput = "AAA CCC ",
       .wantFiles = {{"changes.txt", "+CCC\n-BBB\n"}}},
      {.name = "both, with duplicates allowed: one line a symbol",
       .args = {"--lines", "-d", "-o", "out.txt", "--diff", "changes.txt",
                "a.txt"},
       .files = {{"a.txt", "NEW NEW aaa\n"}},
       .wantOut = changed(2, 2),
       .outputBefore = "AAA OLD OLD ",
       .wantOutput = "NEW\nNEW\naaa\n",
       .wantFiles = {{"changes.txt", "+NEW\n+aaa\n-AAA\n-OLD\n"}}},
      {.name = "the changes on standard output, in their place",
       .args = {"-o", "out.txt", "--diff", "/dev/stdout", "a.txt"},
       .files = {{"a.txt", "AAA\n"}},
       .wantOut = "Creating output symbols file: out.txt\n+AAA\n-ZZZ\n"
                  "Changes written: 1 added, 1 removed\n"
                  "Symbols file generation complete\n",
       .outputBefore = "ZZZ ",
       .wantOutput = "AAA "},
      // An output that is no regular file holds no old list.
      {.name = "the output on standard output",
       .args = {"-o", "/dev/stdout", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}},
       .wantOut = "Creating output symbols file: /dev/stdout\nAAA BBB "
                  "Changes written: 2 added, 0 removed\n"
                  "Symbols file generation complete\n",
       .wantOutput = "<absent>",
       .wantFiles = {{"changes.txt", "+AAA\n+BBB\n"}}},
      // A device that reads without end holds no old list either.
      {.name = "the output a device that reads zeros",
       .args = {"-o", "/dev/zero", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA\n"}},
       .wantOut = changed(1, 0, "/dev/zero"),
       .wantOutput = "<absent>",
       .wantFiles = {{"changes.txt", "+AAA\n"}}},
      {.name = "nothing to do: neither file changes",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "empty.txt"},
       .files = {{"empty.txt", "# nothing\n"}, {"changes.txt", "kept"}},
       .wantOut = "No input symbols, nothing to do\n",
       .wantFiles = {{"changes.txt", "kept"}}},
  };
  for (const Case& c : kCases) runCase(c);
}

// A failed run changes neither the output nor the changes file: the
// changes are written, like the output, whole or not at all, and both are
// whole before either is put in place.
TEST(ChangesTest, Failures) {
  const std::map<std::string, std::string> files = {
      {"good.txt", "AAA BBB\n"}, {"changes.txt", "+EARLIER\n"}};
  const std::map<std::string, std::string> kept = {
      {"changes.txt", "+EARLIER\n"}};
  const Case kCases[] = {
      {.name = "a missing input",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "missing.txt"},
       .files = files,
       .wantOut = "Input symbols file error\n",
       .wantErr = "symlist: missing.txt: No such file or directory\n",
       .wantStatus = 1,
       .wantFiles = kept},
      {.name = "a failed download",
       .args = {"-nqa", "-o", "out.txt", "--diff", "changes.txt", "good.txt"},
       .files = files,
       .answers = hostAnswers(Answer(404, "")),
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 404\n",
       .wantStatus = 1,
       .wantFiles = kept},
      outputFails(
          {.name = "an output that cannot be written",
           .args = {"-o", "/dev/full", "--diff", "changes.txt", "good.txt"},
           .files = files,
           .wantFiles = kept},
          "/dev/full", "No space left on device"),
      outputFails({.name = "changes that cannot be written",
                   .args = {"-o", "out.txt", "--diff", "/dev/full", "good.txt"},
                   .files = files},
                  "/dev/full", "No space left on device"),
      outputFails({.name = "changes into a missing folder",
                   .args = {"-o", "out.txt", "--diff", "no/such/changes.txt",
                            "good.txt"},
                   .files = files},
                  "no/such/changes.txt", "No such file or directory"),
  };
  for (const Case& c : kCases) runCase(c);
}

}  // namespace
