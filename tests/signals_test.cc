// End to end: SIGINT, SIGTERM and SIGHUP while symlist writes. While a
// hidden file exists, the signal removes it and ends the run with 128 + its
// number, the old list in place; once a write in place or the putting in
// place of two files has begun, the signal waits until it is done; a signal
// that the run was started with ignored stays ignored. SIGKILL leaves the
// old list and one hidden file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

// 1,000 symbols of 30,000 bytes, one a line: a write of 30 MB, long enough
// for a signal to arrive while it goes on, and cheap to read.
const std::string& longSymbols() {
  static const std::string text = [] {
    std::string all;
    for (int i = 0; i < 1000; ++i) {
      std::string symbol = "L" + std::to_string(i);
      symbol.resize(30'000, 'x');
      all += symbol + "\n";
    }
    return all;
  }();
  return text;
}

// The output of longSymbols().
std::string longList() {
  std::string list = longSymbols();
  for (char& c : list) {
    if (c == '\n') c = ' ';
  }
  return list;
}

// Writes longSymbols() to the file `name` in `dir`.
void writeLongSymbols(const TempDir& dir, const std::string& name) {
  writeFile(dir.file(name), longSymbols());
}

// True once `dir` holds more than `namesBefore` names: the hidden file is
// made.
std::function<bool()> hiddenFileMade(const TempDir& dir,
                                     std::size_t namesBefore) {
  return [&dir, namesBefore] {
    return listDir(dir.path()).size() > namesBefore;
  };
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signal comes while the hidden file exists, or just after the console
// has announced the output, with or without an output before.
TEST(SignalsTest, AnEndSignalRemovesTheHiddenFile) {
  for (int signal : kEndSignals) {
    for (bool whenMade : {true, false}) {
      const std::string name =
          std::string(strsignal(signal)) +
          (whenMade ? ", once the hidden file is made" : ", after the console");
      RunOptions options{.signal = signal,
                         .signalAfter = "Creating output symbols file"};
      const TempDir* running = nullptr;
      if (whenMade) {
        options.signalWhen = [&running] {
          return running != nullptr && hiddenFileMade(*running, 2)();
        };
      }
      Case c{.name = name,
             .args = {"-o", "out.txt", "long.txt"},
             .options = options,
             .setup =
                 [&running](const TempDir& dir) {
                   writeLongSymbols(dir, "long.txt");
                   running = &dir;
                 },
             .wantOut = "Creating output symbols file: out.txt\n",
             .wantStatus = 128 + signal};
      if (whenMade) {
        // With an output before the run only: two names before the hidden
        // file.
        c.outputBefore = c.wantOutput = kEarlierOutput;
      }
      runCase(c);
    }
  }
}

// After SIGKILL, nothing can clean up: the old list is still whole, and what
// is left is one hidden file beside it, named after it.
TEST(SignalsTest, SigkillLeavesTheOldListAndAHiddenFile) {
  TempDir dir;
  writeLongSymbols(dir, "long.txt");
  writeFile(dir.file("out.txt"), kEarlierOutput);
  const RunResult run =
      runSymlist({"-o", "out.txt", "long.txt"}, dir.path(),
                 {.signal = SIGKILL,
                  .signalAfter = "Creating output symbols file",
                  .signalWhen = hiddenFileMade(dir, 2)});
  EXPECT_EQ(run.status, 128 + SIGKILL);
  EXPECT_EQ(readFile(dir.file("out.txt")), kEarlierOutput);
  const std::vector<std::string> names = listDir(dir.path());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(
      boost::regex_match(names[0], boost::regex("\\.out\\.txt\\.[0-9a-z]{6}")))
      << names[0];
}

// A signal that arrives once the in-place write has begun waits for it: the
// run ends by the signal, and the file holds the whole new list, and nothing
// of the old one, which is longer. The signal is sent when the file's first
// bytes have changed.
TEST(SignalsTest, ASignalDuringAnInPlaceWriteTakesEffectAfterIt) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  for (int signal : kEndSignals) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    writeLongSymbols(dir, "long.txt");
    const std::string list = longList();
    writeFile(dir.file("out.txt"), std::string(list.size() + 100'000, 'o'));
    const auto writing = [&dir] {
      const int fd = open(dir.file("out.txt").c_str(), O_RDONLY);
      char first[2] = {};
      const bool begun =
          read(fd, first, 2) == 2 && std::string(first, 2) == "L0";
      close(fd);
      return begun;
    };
    RunOptions options{.unprivileged = true,
                       .signal = signal,
                       .signalAfter = "Creating output symbols file",
                       .signalWhen = writing};
    RunResult run;
    {
      const InPlaceFolder inPlace(dir, "out.txt");
      run = runSymlist({"-o", "out.txt", "long.txt"}, dir.path(), options);
    }
    EXPECT_EQ(run.status, 128 + signal);
    EXPECT_EQ(run.out, kBanner + "Creating output symbols file: out.txt\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(readFile(dir.file("out.txt")) == list);
    EXPECT_EQ(listDir(dir.path()),
              (std::vector<std::string>{"long.txt", "out.txt"}));
  }
}

// A signal that the run was started with ignored (nohup, a service
// manager's SIGHUP) is none of symlist's: the run goes on and ends well.
TEST(SignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const TempDir* running = nullptr;
  runCase({.name = "SIGHUP under nohup",
           .args = {"-o", "out.txt", "long.txt"},
           .options = {.ignoredSignals = {SIGHUP},
                       .signal = SIGHUP,
                       .signalAfter = "Creating output symbols file",
                       .signalWhen =
                           [&running] {
                             return running != nullptr &&
                                    hiddenFileMade(*running, 2)();
                           }},
           .setup =
               [&running](const TempDir& dir) {
                 writeLongSymbols(dir, "long.txt");
                 running = &dir;
               },
           .wantOut = created(),
           .outputBefore = kEarlierOutput,
           .wantOutput = longList()});
}

// SIGTERM that arrives between the renames of the output and of the changes
// file waits until both are in place: both files are new, never one new and
// one old, and the run ends by the signal. strace delivers the signal at the
// first rename.
TEST(SignalsTest, ASignalBetweenTheTwoRenamesWaitsForBoth) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' runtime does not run under strace";
  }
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "strace cannot run here";
  }
  runCase({.name = "SIGTERM at the first rename",
           .args = {"-f", "-o", "/dev/null", "-e",
                    "trace=rename,renameat,renameat2", "-e",
                    "inject=rename,renameat,renameat2:signal=SIGTERM:when=1",
                    SYMLIST_BINARY, "-o", "out.txt", "--diff", "changes.txt",
                    "in.txt"},
           .files = {{"in.txt", "AAA BBB\n"}, {"changes.txt", "+OLD\n"}},
           .options = {.program = "/usr/bin/strace"},
           .wantOut = "Creating output symbols file: out.txt\n",
           .wantStatus = 128 + SIGTERM,
           .outputBefore = "OLD ",
           .wantOutput = "AAA BBB ",
           .wantFiles = {{"changes.txt", "+AAA\n+BBB\n-OLD\n"}}});
}

}  // namespace
