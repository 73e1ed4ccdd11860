// End to end: the layout of the list (--lines) and the changes (--diff):
// the symbols that came and went against the output as it was, and both
// files changed together or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "fifo_peer.h"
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

// Both lists as a reader of the files takes them: an old output in CR LF
// lines, a symbol that holds a blank, an empty symbol and an empty CQS
// column give the same list, written again, no changes.
TEST(ChangesTest, TheSameListWrittenAgainGivesNoChanges) {
  const std::string kDirectory =
      directoryFile(kOtherListedHeader,
                    {"BRK.B|Berkshire Hathaway Inc. Class B|N||N|100|N|BRK.B",
                     "GE|General Electric Company|N|GE|N|100|N|GE"},
                    "\n");
  const Case kCases[] = {
      {.name = "an old output in CR LF lines",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
       .files = {{"a.txt", "AAA BBB\n"}},
       .wantOut = changed(0, 0),
       .outputBefore = "AAA\r\nBBB\r\n",
       .wantOutput = "AAA BBB ",
       .wantFiles = {{"changes.txt", ""}}},
      {.name = "listing symbols with a blank, and empty",
       .args = {"-q", "-o", "out.txt", "--diff", "changes.txt"},
       .answers = {{kNasdaqPath, {200, listing({"BRK B", "", "AAA"})}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + changed(0, 0),
       .outputBefore = "BRK B  AAA ",
       .wantOutput = "BRK B  AAA ",
       .wantFiles = {{"changes.txt", ""}}},
      {.name = "the first time: the parts",
       .args = {"-q", "--lines", "-o", "out.txt", "--diff", "changes.txt"},
       .answers = {{kNasdaqPath, {200, listing({"BRK B", "", "AAA"})}}},
       .wantOut = "Downoading NASDAQ symbols...\n" + changed(3, 0),
       .wantOutput = "BRK B\n\nAAA\n",
       .wantFiles = {{"changes.txt", "+BRK\n+B\n+AAA\n"}}},
      {.name = "an empty CQS Symbol",
       .args = {"-n", "--rewrite", "cqs", "-o", "out.txt", "--diff",
                "changes.txt"},
       .source = Source::kDirectory,
       .answers = {{kOtherListedPath, {200, kDirectory}}},
       .wantOut = "Downloading NYSE symbols...\n" + changed(0, 0),
       .outputBefore = " GE ",
       .wantOutput = " GE ",
       .wantFiles = {{"changes.txt", ""}}},
  };
  for (const Case& c : kCases) runCase(c);
}

// The old output is the one right before the new list is put in place,
// not the one the run started with: another run that replaced it meanwhile
// is the one compared against. The input is a FIFO, read after the run
// began; its writer replaces the output before it writes.
TEST(ChangesTest, TheOldOutputIsTheOneRightBeforeTheNew) {
  std::optional<FifoPeer> writer;
  runCase({.name = "the output replaced during the run",
           .args = {"-o", "out.txt", "--diff", "changes.txt", "fifo"},
           .options = {.timeoutSeconds = 60},
           .setup =
               [&writer](const TempDir& dir) {
                 ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
                 writer.emplace(
                     dir.file("fifo"),
                     FifoPeer::Writer{.text = "AAA NEWER\n",
                                      .first = [other = dir.file("other.txt"),
                                                out = dir.file("out.txt")] {
                                        writeFile(other, "NEWER GONE ");
                                        std::filesystem::rename(other, out);
                                      }});
               },
           .wantOut = changed(1, 1),
           .outputBefore = "OLD ",
           .wantOutput = "AAA NEWER ",
           .wantFiles = {{"changes.txt", "+AAA\n-GONE\n"}}});
}

// A changes file that cannot take its new list fails the run before the
// output is put in place: both keep what they held.
TEST(ChangesTest, AnImmutableChangesFileKeepsTheOutput) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may make a file immutable";
  TempDir probe;
  writeFile(probe.file("x"), "");
  if (std::system(
          ("chattr +i '" + probe.file("x") + "' 2>/dev/null").c_str())) {
    GTEST_SKIP() << "this file system takes no immutable flag";
  }
  std::system(("chattr -i '" + probe.file("x") + "'").c_str());
  runCase(outputFails(
      {.name = "an immutable changes file",
       .args = {"-o", "out.txt", "--diff", "changes.txt", "good.txt"},
       .files = {{"good.txt", "AAA BBB\n"}, {"changes.txt", "+EARLIER\n"}},
       .setup =
           [](const TempDir& dir) {
             std::system(
                 ("chattr +i '" + dir.file("changes.txt") + "'").c_str());
           },
       .check =
           [](const TempDir& dir) {
             std::system(
                 ("chattr -i '" + dir.file("changes.txt") + "'").c_str());
           },
       .wantFiles = {{"changes.txt", "+EARLIER\n"}}},
      "changes.txt", "Operation not permitted"));
}

// A changes file of root's in a sticky folder (a shared /tmp), where the
// rename would be refused: written in place, or the run fails before the
// output is put in place.
TEST(ChangesTest, AChangesFileInAStickyFolder) {
  if (geteuid() != 0 || !canDropPrivileges()) {
    GTEST_SKIP() << "needs root, and a user that folder permissions bind";
  }
  // Shares the folder, and gives the changes file `mode`, and a second
  // link when `linked`.
  const auto sticky = [](mode_t mode, bool linked) {
    return [mode, linked](const TempDir& dir) {
      chmod(dir.path().c_str(), 0777);
      std::filesystem::create_directory(dir.file("shared"));
      chmod(dir.file("shared").c_str(), 01777);
      writeFile(dir.file("shared/changes.txt"), "+EARLIER\n");
      chmod(dir.file("shared/changes.txt").c_str(), mode);
      if (linked) {
        ASSERT_EQ(link(dir.file("shared/changes.txt").c_str(),
                       dir.file("shared/keep.txt").c_str()),
                  0);
      }
    };
  };
  const std::vector<std::string> args = {"-o", "out.txt", "--diff",
                                         "shared/changes.txt", "good.txt"};
  const std::map<std::string, std::string> good = {{"good.txt", "AAA\n"}};
  const Case kCases[] = {
      {.name = "written in place",
       .args = args,
       .files = good,
       .options = {.unprivileged = true},
       .setup = sticky(0666, false),
       .wantOut = changed(1, 0),
       .outputBefore = "",
       .wantOutput = "AAA ",
       .wantFiles = {{"shared/changes.txt", "+AAA\n"}}},
      outputFails({.name = "not writable",
                   .args = args,
                   .files = good,
                   .options = {.unprivileged = true},
                   .setup = sticky(0644, false),
                   .wantFiles = {{"shared/changes.txt", "+EARLIER\n"}}},
                  "shared/changes.txt", "Permission denied"),
      outputFails({.name = "with another hard link",
                   .args = args,
                   .files = good,
                   .options = {.unprivileged = true},
                   .setup = sticky(0666, true),
                   .wantFiles = {{"shared/changes.txt", "+EARLIER\n"}}},
                  "shared/changes.txt",
                  "cannot be replaced: no new file may take its place, and "
                  "writing it in place would change its other hard links "
                  "too"),
  };
  for (const Case& c : kCases) runCase(c);
}

// A changes file that is a bind mount of a file with another hard link:
// the rename would be refused and in place would change the link, so the
// run fails before the output is put in place. In a mount namespace of the
// run's own; what the files hold afterwards is copied out.
TEST(ChangesTest, ABindMountedChangesFileWithAnotherLink) {
  if (!canMount()) GTEST_SKIP() << "cannot make a mount namespace here";
  TempDir dir;
  writeFile(dir.file("in.txt"), "AAA\n");
  writeFile(dir.file("out.txt"), kEarlierOutput);
  const std::string script =
      "mkdir disk && printf '+OLD\\n' > other.txt && ln other.txt keep.txt "
      "&& printf x > disk/changes.txt && "
      "mount --bind other.txt disk/changes.txt && "
      "\"$0\" -o out.txt --diff disk/changes.txt in.txt; status=$?; "
      "cat disk/changes.txt > after.txt; exit $status";
  const RunResult run = runInMountNamespace(script, dir);
  EXPECT_EQ(run.out, kBanner + outputError());
  EXPECT_EQ(run.err,
            "symlist: disk/changes.txt: cannot be replaced: no new file may "
            "take its place, and writing it in place would change its other "
            "hard links too\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(dir.file("out.txt")), kEarlierOutput);
  EXPECT_EQ(readFile(dir.file("after.txt")), "+OLD\n");
}

// Both files written in place, where the folder takes no new file: no
// changes make an empty changes file, which takes no reservation.
TEST(ChangesTest, AnEmptyChangesFileWrittenInPlace) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  runCase({.name = "no changes, in place",
           .args = {"-o", "out.txt", "--diff", "changes.txt", "a.txt"},
           .files = {{"a.txt", "AAA\n"}, {"changes.txt", "+OLD\n"}},
           .setup =
               [](const TempDir& dir) {
                 chmod(dir.file("changes.txt").c_str(), 0666);
               },
           .inPlace = true,
           .wantOut = changed(0, 0),
           .outputBefore = "AAA ",
           .wantOutput = "AAA ",
           .wantFiles = {{"changes.txt", ""}}});
}

// The output under another name is no changes file, however it is named:
// the same folder mounted at a second path, for a file that exists and for
// one not made yet. In a mount namespace of the run's own.
TEST(ChangesTest, TheOutputUnderAnotherNameIsRefused) {
  if (!canMount()) GTEST_SKIP() << "cannot make a mount namespace here";
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "the output exists" : "no output yet");
    TempDir dir;
    writeFile(dir.file("in.txt"), "AAA\n");
    const std::string script =
        std::string("mkdir a b && mount --bind a b && ") +
        (exists ? "printf 'OLD ' > a/out.txt && " : "") +
        "\"$0\" -o a/out.txt --diff b/out.txt in.txt; status=$?; "
        "ls -A a > listing.txt; exit $status";
    const RunResult run = runInMountNamespace(script, dir);
    const std::string message =
        "the argument ('b/out.txt') for option '--diff' is invalid: it names "
        "the output file";
    EXPECT_EQ(run.out,
              kBanner + message + "\n" + helpFor("www.nasdaqtrader.com"));
    EXPECT_EQ(run.err, "symlist: " + message + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readFile(dir.file("listing.txt")), exists ? "out.txt\n" : "");
  }
}

// A name that the system takes, though the working folder's own name is
// longer than a name may be: compared relative to the folders, never taken
// for another file.
TEST(ChangesTest, TheOutputUnderAnotherNameFromADeepFolder) {
  TempDir dir;
  // 20 folders of 250 bytes: 5,000 bytes below the test's folder. The
  // script removes them, which the test's own clean-up could not.
  const std::string folder(250, 'd');
  std::string script = "top=$(pwd -P) && ";
  for (int i = 0; i < 20; ++i) {
    script += "mkdir " + folder + " && cd -P " + folder + " && ";
  }
  script +=
      "printf 'AAA\\n' > in.txt && \"$0\" -o new.txt --diff ./new.txt "
      "in.txt; status=$?; ls -A > \"$top/listing.txt\"; cd \"$top\" && "
      "rm -rf " +
      folder + "; exit $status";
  const RunResult run = runSymlist({"-c", script, SYMLIST_BINARY}, dir.path(),
                                   {.program = "/bin/sh"});
  const std::string message =
      "the argument ('./new.txt') for option '--diff' is invalid: it names "
      "the output file";
  EXPECT_EQ(run.out,
            kBanner + message + "\n" + helpFor("www.nasdaqtrader.com"));
  EXPECT_EQ(run.err, "symlist: " + message + "\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(readFile(dir.file("listing.txt")), "in.txt\n");
}

}  // namespace
