// End to end: SIGINT, SIGTERM and SIGHUP while symlist downloads and
// writes. While a hidden file exists, the signal removes it and ends the
// run with 128 + its number, the old list in place; once a write in place
// or the putting in place of two files has begun, the signal waits until it
// is done; either way one line on standard error says so and what became
// of the files. A signal that the run was started with ignored stays
// ignored. SIGKILL leaves the old list and one hidden file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <cerrno>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "fifo_peer.h"
#include "listings.h"

namespace {

// 1,000 symbols of 30,000 bytes, one a line: a write of 30 MB, long enough
// for a signal to arrive while it goes on, and cheap to read.
const std::string& longSymbols() {
  static const std::string text = [] {
    std::string all;
    for (int i = 0; i < 1000; ++i) {
      std::string symbol = "L";
      symbol += std::to_string(i);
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
  return
      [&dir, namesBefore] { return listDir(dir.path()).size() > namesBefore; };
}

// A run held while its output's hidden file exists: the changes go to a
// FIFO that nobody reads, so the run waits to open it once the output is
// written, for as long as the test likes.
const std::vector<std::string> kHeld = {"-o", "out.txt", "--diff", "fifo",
                                        "in.txt"};

void makeFifo(const TempDir& dir) {
  writeFile(dir.file("in.txt"), "AAA BBB\n");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The line on standard error of a run that `signal` ended, the files being
// `what`.
std::string endedBy(int signal, const std::string& what) {
  const char* name = signal == SIGTERM  ? "SIGTERM"
                     : signal == SIGINT ? "SIGINT"
                                        : "SIGHUP";
  return std::string("symlist: ended by ") + name + "; " + what + "\n";
}

// A signal while a listing downloads (a stalled server) ends the run at
// once with its line: the output as it was, or none.
TEST(SignalsTest, AnEndSignalWhileDownloadingSaysSo) {
  static const struct {
    std::vector<std::string> output;
    const char* files;
  } kOutputs[] = {
      {{"-o", "out.txt", "--diff", "changes.txt"},
       "out.txt and changes.txt are as they were"},
      {{"-o", "out.txt"}, "out.txt is as it was"},
      {{"-o", "-"}, "standard output is as it was"},
  };
  for (const auto& o : kOutputs) {
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), o.output.begin(), o.output.end());
    for (int signal : kEndSignals) {
      runCase({.name = std::string(strsignal(signal)) + ", " + o.files,
               .args = args,
               .answers = {{kNasdaqPath, Answer(200, listing({"AAA", "BBB"}),
                                                Fault::kStall)}},
               .options = {.signal = signal,
                           .signalAfter = "Downoading NASDAQ symbols...\n"},
               .wantOut = "Downoading NASDAQ symbols...\n",
               .wantErr = endedBy(signal, o.files),
               .wantStatus = 128 + signal});
    }
  }
}

// The signal comes while the hidden file exists, or as soon as the console
// has announced the output (before the hidden file, or while it exists).
TEST(SignalsTest, AnEndSignalRemovesTheHiddenFile) {
  if (kThreadSanitized) {
    GTEST_SKIP() << "ThreadSanitizer holds the signal while the run waits in "
                    "open() for the FIFO";
  }
  for (int signal : kEndSignals) {
    for (bool whenMade : {true, false}) {
      const TempDir* running = nullptr;
      RunOptions options{.signal = signal,
                         .signalAfter = "Creating output symbols file"};
      if (whenMade) {
        // in.txt, fifo and out.txt before the run.
        options.signalWhen = [&running] {
          return running != nullptr && hiddenFileMade(*running, 3)();
        };
      }
      runCase({.name = std::string(strsignal(signal)) +
                       (whenMade ? ", once the hidden file is made"
                                 : ", after the console's line"),
               .args = kHeld,
               .options = options,
               .setup =
                   [&running](const TempDir& dir) {
                     makeFifo(dir);
                     running = &dir;
                   },
               .wantOut = "Creating output symbols file: out.txt\n",
               .wantErr = endedBy(signal, "out.txt and fifo are as they were"),
               .wantStatus = 128 + signal,
               .outputBefore = kEarlierOutput,
               .wantOutput = kEarlierOutput});
    }
  }
}

// After SIGKILL, nothing can clean up: the old list is still whole, and what
// is left is one hidden file beside it, named after it.
TEST(SignalsTest, SigkillLeavesTheOldListAndAHiddenFile) {
  TempDir dir;
  makeFifo(dir);
  writeFile(dir.file("out.txt"), kEarlierOutput);
  const RunResult run =
      runSymlist(kHeld, dir.path(),
                 {.signal = SIGKILL,
                  .signalAfter = "Creating output symbols file",
                  .signalWhen = hiddenFileMade(dir, 3)});
  EXPECT_EQ(run.status, 128 + SIGKILL);
  EXPECT_EQ(readFile(dir.file("out.txt")), kEarlierOutput);
  const std::vector<std::string> names = listDir(dir.path());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_TRUE(
      boost::regex_match(names[0], boost::regex("\\.out\\.txt\\.[0-9a-z]{6}")))
      << names[0];
}

// A signal that arrives once the in-place write has begun waits for it: the
// run ends by the signal, and the file holds the whole new list, and nothing
// of the old one, which is longer. The signal is sent when the file's first
// bytes have changed. The three signals run side by side.
TEST(SignalsTest, ASignalDuringAnInPlaceWriteTakesEffectAfterIt) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  std::vector<std::future<void>> rows;
  for (int signal : kEndSignals) {
    rows.push_back(std::async(std::launch::async, [signal] {
      SCOPED_TRACE(strsignal(signal));
      // The output on disk: the sync of 30 MB is what the signal has to come
      // within.
      TempDir dir(TempDir::Backing::kDisk), input;
      writeLongSymbols(input, "long.txt");
      chmod(input.path().c_str(), 0755);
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
        run = runSymlist({"-o", "out.txt", input.file("long.txt")}, dir.path(),
                         options);
      }
      EXPECT_EQ(run.status, 128 + signal);
      EXPECT_EQ(run.out, kBanner + "Creating output symbols file: out.txt\n");
      EXPECT_EQ(run.err, endedBy(signal, "out.txt is new"));
      EXPECT_TRUE(readFile(dir.file("out.txt")) == list);
      EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"out.txt"});
    }));
  }
  for (auto& row : rows) row.get();
}

// A signal that the run was started with ignored (nohup, a service
// manager's SIGHUP) is none of symlist's: the run, held while its hidden
// file exists, gets SIGHUP, then goes on once the test reads the changes,
// and ends well.
TEST(SignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const TempDir* running = nullptr;
  std::optional<FifoPeer> reader;
  runCase({.name = "SIGHUP under nohup",
           .args = kHeld,
           .options = {.ignoredSignals = {SIGHUP},
                       .signal = SIGHUP,
                       .signalAfter = "Creating output symbols file",
                       .signalWhen =
                           [&running] {
                             return running != nullptr &&
                                    hiddenFileMade(*running, 3)();
                           },
                       .afterSignal =
                           [&] {
                             reader.emplace(running->file("fifo"),
                                            FifoPeer::Reader{});
                           }},
           .setup =
               [&running](const TempDir& dir) {
                 makeFifo(dir);
                 running = &dir;
               },
           .wantOut = "Creating output symbols file: out.txt\n"
                      "Changes written: 2 added, 1 removed\n"
                      "Symbols file generation complete\n",
           .outputBefore = "OLD ",
           .wantOutput = "AAA BBB "});
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->received(), "+AAA\n+BBB\n-OLD\n");
}

// SIGTERM that arrives while the files are put in place waits until they
// are: the output's rename and its folder's sync, and with --diff the
// changes file's too. Both files are new, never one new and one old, the
// folder is synced after the last rename, and the run ends by the signal.
// strace delivers the signal at the first rename.
TEST(SignalsTest, ASignalWhileTheFilesArePutInPlaceWaitsForThem) {
  if (const char* why = straceUnavailable()) GTEST_SKIP() << why;
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> wantFiles;
    const char* files;  // what the line says
  } kRows[] = {
      {"the output alone", {"-o", "out.txt", "in.txt"}, {}, "out.txt is new"},
      {"the output and the changes",
       {"-o", "out.txt", "--diff", "changes.txt", "in.txt"},
       {{"changes.txt", "+AAA\n+BBB\n-OLD\n"}},
       "out.txt and changes.txt are new"},
  };
  for (const auto& row : kRows) {
    const TempDir traced;
    const std::string trace = traced.file("trace.txt");
    std::vector<std::string> args = {
        "-f",
        "-o",
        trace,
        "-e",
        "trace=rename,renameat,renameat2,fsync",
        "-e",
        "inject=rename,renameat,renameat2:signal=SIGTERM:when=1",
        SYMLIST_BINARY};
    args.insert(args.end(), row.args.begin(), row.args.end());
    runCase({.name = row.name,
             .args = args,
             .files = {{"in.txt", "AAA BBB\n"}, {"changes.txt", "+OLD\n"}},
             .options = {.program = "/usr/bin/strace"},
             .check =
                 [&trace](const TempDir&) {
                   const std::string calls = readFile(trace);
                   const std::size_t rename = calls.rfind("rename");
                   ASSERT_NE(rename, std::string::npos) << calls;
                   EXPECT_NE(calls.find("fsync", rename), std::string::npos)
                       << "no sync after the last rename:\n"
                       << calls;
                 },
             .wantOut = "Creating output symbols file: out.txt\n",
             .wantErr = endedBy(SIGTERM, row.files),
             .wantStatus = 128 + SIGTERM,
             .outputBefore = "OLD ",
             .wantOutput = "AAA BBB ",
             .wantFiles = row.wantFiles});
  }
}

}  // namespace
