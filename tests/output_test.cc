// End to end: the output file. The ways a name is written (a regular file
// replaced whole, through links, a descriptor, a FIFO, a device), what is
// kept of the old file, and every way the output fails, which leaves it as
// it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/regex.hpp>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "fifo_peer.h"
#include "listings.h"
#include "output/table_split.h"

namespace {

const std::map<std::string, std::string> kInput = {{"in.txt", "A B"}};

TEST(OutputFileTest, LinksAndNames) {
  const auto linked = [](const char* target, const char* link) {
    return [target, link](const TempDir& dir) {
      std::filesystem::create_directory(dir.file("lists"));
      writeFile(dir.file("lists/real.txt"), "old list");
      symlink(target, dir.file(link).c_str());
    };
  };
  const Case kCases[] = {
      {.name = "a link stays and its target is replaced",
       .args = {"-o", "out.txt", "in.txt"},
       .files = kInput,
       .setup = linked("lists/real.txt", "out.txt"),
       .check =
           [](const TempDir& dir) {
             EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out.txt")));
             EXPECT_EQ(listDir(dir.file("lists")),
                       std::vector<std::string>{"real.txt"});
           },
       .wantOut = created(),
       .wantOutput = "A B ",
       .wantFiles = {{"lists/real.txt", "A B "}}},
      // Resolving a relative link against the working folder instead of
      // the link's own folder would write ./real.txt and leave the target.
      {.name = "a relative link one folder down is read in its folder",
       .args = {"-o", "lists/out.txt", "in.txt"},
       .files = kInput,
       .setup = linked("real.txt", "lists/out.txt"),
       .check =
           [](const TempDir& dir) {
             EXPECT_TRUE(
                 std::filesystem::is_symlink(dir.file("lists/out.txt")));
             EXPECT_EQ(listDir(dir.file("lists")),
                       (std::vector<std::string>{"out.txt", "real.txt"}));
           },
       .wantOut = created("lists/out.txt"),
       .wantFiles = {{"lists/real.txt", "A B "}}},
      {.name = "the output may also be an input",
       .args = {"-o", "list.txt", "list.txt", "more.txt"},
       .files = {{"list.txt", "AAA BBB\n"}, {"more.txt", "CCC aaa"}},
       .wantOut = created("list.txt"),
       .wantFiles = {{"list.txt", "AAA BBB CCC "}}},
      // The kernel follows 40 links in a name, and so does symlist; the
      // 41st is a loop (OutputFileTest.Failures).
      {.name = "a chain of 40 links reaches its target",
       .args = {"-o", "l40", "in.txt"},
       .files = kInput,
       .setup = [](const TempDir& dir) { makeChainOfLinks(dir.path(), 40); },
       .check =
           [](const TempDir& dir) {
             EXPECT_TRUE(std::filesystem::is_symlink(dir.file("l40")));
           },
       .wantOut = created("l40"),
       .wantFiles = {{"target", "A B "}}},
  };
  for (const Case& c : kCases) runCase(c);
}

// The hidden file is named after the output; for the longest names the file
// system takes, its name is cut to fit.
TEST(OutputFileTest, NamesUpTo255BytesAreReplaced) {
  for (std::size_t length : {247u, 248u, 254u, 255u}) {
    const std::string name(length, 'n');
    runCase({.name = std::to_string(length) + " bytes",
             .args = {"-o", name, "in.txt"},
             .files = {{"in.txt", "A"}, {name, "old"}},
             .wantOut = created(name),
             .wantFiles = {{name, "A "}}});
  }
}

// Any name that the system takes works: the hidden file's longer name is
// made relative to the folder. The folders are made, and the file read,
// one folder at a time, since the whole path with the test's folder before
// it is longer than the system takes.
TEST(OutputFileTest, ANameOfAlmostPathMaxBytes) {
  TempDir dir;
  writeFile(dir.file("in.txt"), "A B");
  const std::string folder(249, 'd');
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  std::string path;
  while (path.size() + 250 <= 4000) {
    ASSERT_EQ(mkdirat(fd, folder.c_str(), 0755), 0);
    const int next = openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    path += folder + "/";
  }
  const std::string name(4090 - path.size(), 'f');
  path += name;
  ASSERT_EQ(path.size(), 4090u);
  const RunResult r = runSymlist({"-o", path, "in.txt"}, dir.path());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const int file = openat(fd, name.c_str(), O_RDONLY);
  char bytes[16] = {};
  EXPECT_EQ(read(file, bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "A B ");
  close(file);
  close(fd);
}

// An existing file keeps its permission bits, the set-user-ID, set-group-ID
// and sticky bits among them.
TEST(OutputFileTest, ModeIsKeptAndANewFileFollowsTheUmask) {
  for (const mode_t mode : {0640, 04755, 02750, 01644}) {
    runCase({.name = "an existing file keeps its mode " + std::to_string(mode),
             .args = {"-o", "kept.txt", "in.txt"},
             .files = {{"in.txt", "A"}, {"kept.txt", "old"}},
             .setup =
                 [mode](const TempDir& dir) {
                   ASSERT_EQ(chmod(dir.file("kept.txt").c_str(), mode), 0);
                 },
             .check =
                 [mode](const TempDir& dir) {
                   struct stat info;
                   ASSERT_EQ(stat(dir.file("kept.txt").c_str(), &info), 0);
                   EXPECT_EQ(info.st_mode & 07777, mode);
                 },
             .wantOut = created("kept.txt"),
             .wantFiles = {{"kept.txt", "A "}}});
  }
  runCase({.name = "a new file follows the umask",
           .args = {"-o", "new.txt", "in.txt"},
           .files = {{"in.txt", "A"}},
           .options = {.umask = "027"},
           .check =
               [](const TempDir& dir) {
                 struct stat info;
                 ASSERT_EQ(stat(dir.file("new.txt").c_str(), &info), 0);
                 EXPECT_EQ(info.st_mode & 07777, 0640u);
               },
           .wantOut = created("new.txt"),
           .wantFiles = {{"new.txt", "A "}}});
}

// Only root may give a file away: its owner and group stay too.
TEST(OutputFileTest, OwnerAndGroupAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  runCase({.name = "an existing file keeps its owner and group",
           .args = {"-o", "kept.txt", "in.txt"},
           .files = {{"in.txt", "A"}, {"kept.txt", "old"}},
           .setup =
               [](const TempDir& dir) {
                 ASSERT_EQ(chown(dir.file("kept.txt").c_str(), 1234, 5678), 0);
               },
           .check =
               [](const TempDir& dir) {
                 struct stat info;
                 ASSERT_EQ(stat(dir.file("kept.txt").c_str(), &info), 0);
                 EXPECT_EQ(info.st_uid, 1234u);
                 EXPECT_EQ(info.st_gid, 5678u);
               },
           .wantOut = created("kept.txt"),
           .wantFiles = {{"kept.txt", "A "}}});
}

// A name that reaches one of symlist's own open descriptors is written to
// that descriptor: never reopened, truncated or replaced, so the list stands
// in order with the console lines and a shell's ">>" appends.
TEST(OutputFileTest, ANameThatReachesAnOpenDescriptorIsWrittenToIt) {
  const auto console = [](const std::string& name, const std::string& list) {
    return "Creating output symbols file: " + name + "\n" + list +
           "Symbols file generation complete\n";
  };
  const std::map<std::string, std::string> files = {{"in.txt", "A B C"}};
  const auto links = [](const TempDir& dir) {
    symlink("/dev/stdout", dir.file("mine").c_str());
    symlink("mine", dir.file("mine2").c_str());
  };
  const Case kCases[] = {
      {.name = "a pipe",
       .args = {"-o", "/dev/stdout", "in.txt"},
       .files = files,
       .wantOut = console("/dev/stdout", "A B C ")},
      {.name = "a socket",
       .args = {"-o", "/dev/stdout", "in.txt"},
       .files = files,
       .options = {.stdoutSocket = true},
       .wantOut = console("/dev/stdout", "A B C ")},
      {.name = "/proc/self/fd/1",
       .args = {"-o", "/proc/self/fd/1", "in.txt"},
       .files = files,
       .wantOut = console("/proc/self/fd/1", "A B C ")},
      {.name = "/dev/fd/1",
       .args = {"-o", "/dev/fd/1", "in.txt"},
       .files = files,
       .wantOut = console("/dev/fd/1", "A B C ")},
      // "-" is standard output, also for the changes.
      {.name = "-",
       .args = {"-o", "-", "in.txt"},
       .files = files,
       .wantOut = console("-", "A B C ")},
      {.name = "--quiet -o -",
       .args = {"--quiet", "-o", "-", "in.txt"},
       .files = files,
       .quiet = true,
       .wantOut = "A B C "},
      {.name = "--diff -",
       .args = {"--quiet", "--diff", "-", "-o", "out.txt", "in.txt"},
       .files = files,
       .quiet = true,
       .wantOut = "+A\n+B\n+C\n",
       .outputBefore = "",
       .wantOutput = "A B C "},
      {.name = "a chain of links",
       .args = {"-o", "mine2", "in.txt"},
       .files = files,
       .setup = links,
       .wantOut = console("mine2", "A B C ")},
      // With standard output sent to a file, the console goes there too.
      {.name = ">> keeps what the file held",
       .args = {"-o", "/dev/stdout", "in.txt"},
       .files = {{"in.txt", "A B C"}, {"log.txt", "an earlier line\n"}},
       .options = {.redirect = ">> log.txt"},
       .wantFiles = {{"log.txt", "an earlier line\n" + kBanner +
                                     console("/dev/stdout", "A B C ")}}},
      {.name = "> a new file",
       .args = {"-o", "/dev/stdout", "in.txt"},
       .files = files,
       .options = {.redirect = "> new.txt"},
       .wantFiles = {{"new.txt", kBanner + console("/dev/stdout", "A B C ")}}},
      {.name = "/dev/stderr with 2>>",
       .args = {"-o", "/dev/stderr", "in.txt"},
       .files = {{"in.txt", "A B C"}, {"err.log", "an earlier error\n"}},
       .options = {.redirect = "2>> err.log"},
       .wantOut = console("/dev/stderr", ""),
       .wantFiles = {{"err.log", "an earlier error\nA B C "}}},
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(OutputFileTest, AFifoIsWrittenAsTheListComes) {
  std::optional<FifoPeer> reader;
  runCase({.name = "a FIFO",
           .args = {"-o", "pipe", "in.txt"},
           .files = {{"in.txt", "X Y"}},
           .setup =
               [&reader](const TempDir& dir) {
                 ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
                 reader.emplace(dir.file("pipe"), FifoPeer::Reader{});
               },
           .wantOut = created("pipe"),
           .wantOutput = "<absent>"});
  EXPECT_EQ(reader->received(), "X Y ");
}

// What the promise of a whole file rests on, seen in the system calls: the
// hidden file is made anew (O_EXCL), never an old one reused, and synced
// before it is renamed over the file.
TEST(OutputFileTest, TheHiddenFileIsNewAndSyncedBeforeItsRename) {
  if (const char* why = straceUnavailable()) GTEST_SKIP() << why;
  TempDir dir;
  writeFile(dir.file("in.txt"), "A B");
  writeFile(dir.file("out.txt"), "old");
  const RunResult r = runSymlist(
      {"-f", "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2",
       "-o", dir.file("trace.txt"), SYMLIST_BINARY, "-o", "out.txt", "in.txt"},
      dir.path(), {.program = "/usr/bin/strace"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir.file("out.txt")), "A B ");
  const std::string trace = readFile(dir.file("trace.txt"));
  boost::smatch made;
  ASSERT_TRUE(boost::regex_search(
      trace, made,
      boost::regex(
          "openat\\(\\d+, \"(\\.out\\.txt\\.[0-9a-z]{6})\", "
          "O_WRONLY\\|O_CREAT\\|O_EXCL\\|O_CLOEXEC, 0666\\) = (\\d+)")))
      << trace;
  const std::string hidden = made[1], fd = made[2];
  const auto madeAt = static_cast<std::size_t>(made.position(std::size_t{0}));
  const std::size_t synced = trace.find("fsync(" + fd + ")", madeAt);
  const std::size_t renamed = trace.find("rename", madeAt);
  ASSERT_NE(synced, std::string::npos) << trace;
  ASSERT_NE(renamed, std::string::npos) << trace;
  EXPECT_LT(synced, renamed) << trace;
  EXPECT_TRUE(
      boost::regex_search(trace.substr(renamed - 20),
                          boost::regex("renameat2?\\(\\d+, \"" + hidden +
                                       "\", \\d+, \"out\\.txt\"")))
      << trace;
}

TEST(OutputFileTest, Failures) {
  const std::map<std::string, std::string> good = {{"good.txt", "AAA BBB\n"}};
  const auto many = [](const TempDir& dir) {
    writeSymbols(dir, "many.txt", 20'000);
  };
  const auto links = [](const TempDir& dir) {
    symlink("lb", dir.file("la").c_str());
    symlink("la", dir.file("lb").c_str());
    symlink("self", dir.file("self").c_str());
  };
  const auto linksKept = [](const TempDir& dir) {
    for (const auto& [link, target] :
         {std::pair{"la", "lb"}, {"lb", "la"}, {"self", "self"}}) {
      EXPECT_EQ(std::filesystem::read_symlink(dir.file(link)), target);
    }
  };
  const Case kCases[] = {
      outputFails({.name = "output in a missing folder",
                   .args = {"-o", "no/such/dir/out.txt", "good.txt"},
                   .files = good},
                  "no/such/dir/out.txt", "No such file or directory"),
      outputFails({.name = "output is an existing folder",
                   .args = {"-o", "subdir", "good.txt"},
                   .files = good,
                   .setup =
                       [](const TempDir& dir) {
                         std::filesystem::create_directory(dir.file("subdir"));
                       }},
                  "subdir", "Is a directory"),
      outputFails({.name = "output device full",
                   .args = {"-o", "/dev/full", "good.txt"},
                   .files = good},
                  "/dev/full", "No space left on device"),
      outputFails(
          {.name = "file size limit, SIGXFSZ ignored",
           .args = {"-o", "out.txt", "many.txt"},
           .options = {.fileSizeLimitBlocks = 100, .ignoredSignals = {SIGXFSZ}},
           .setup = many},
          "out.txt", "File too large"),
      // Left at its default, SIGXFSZ would end the run without a word.
      outputFails({.name = "file size limit, SIGXFSZ at its default action",
                   .args = {"-o", "out.txt", "many.txt"},
                   .options = {.fileSizeLimitBlocks = 100},
                   .setup = many},
                  "out.txt", "File too large"),
      outputFails({.name = "a symbolic link loop",
                   .args = {"-o", "la", "good.txt"},
                   .files = good,
                   .setup = links,
                   .check = linksKept},
                  "la", "Too many levels of symbolic links"),
      outputFails({.name = "a symbolic link to itself",
                   .args = {"-o", "self", "good.txt"},
                   .files = good,
                   .setup = links,
                   .check = linksKept},
                  "self", "Too many levels of symbolic links"),
      outputFails(
          {.name = "a chain of 41 links, one more than the kernel follows",
           .args = {"-o", "l41", "good.txt"},
           .files = good,
           .setup =
               [](const TempDir& dir) { makeChainOfLinks(dir.path(), 41); },
           .wantFiles = {{"target", "<absent>"}}},
          "l41", "Too many levels of symbolic links"),
      // Only an open descriptor is written to as one; the folder of this
      // process's descriptors takes no new file.
      outputFails({.name = "a descriptor that is not open",
                   .args = {"-o", "/dev/fd/97", "good.txt"},
                   .files = good},
                  "/dev/fd/97", "No such file or directory"),
  };
  for (const Case& c : kCases) runCase(c);
}

// A reader that goes away from a FIFO is an output error with its reason,
// not an end by SIGPIPE without a word.
TEST(OutputFileTest, AFifoWhoseReaderGoesAway) {
  std::optional<FifoPeer> reader;
  runCase(outputFails(
      {.name = "a FIFO whose reader goes away",
       .args = {"-o", "pipe", "many.txt"},
       .options = {.timeoutSeconds = 60},
       .setup =
           [&reader](const TempDir& dir) {
             writeSymbols(dir, "many.txt", 200'000);
             ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
             reader.emplace(dir.file("pipe"), FifoPeer::Reader{.atMost = 16});
           },
       .wantOutput = "<absent>"},
      "pipe", "Broken pipe"));
}

// The write step runs on two threads, each with a table sized up front for
// half the downloaded symbols, and either may run out of memory:
//  - ten million one-byte symbols, all equal, download within 90 MB of
//    address space, but the two tables need more than 200 MB: under 150 MB
//    the calling thread runs out of memory (margins of 60 MB or more);
//  - four million distinct symbols, all of which fall to the second thread,
//    download within 130 MB, and the tables sized up front fit, but the
//    second thread's must grow to take them all: under 165 MB only that
//    thread runs out of memory, and its failure must reach the run (from
//    130 MB to 205 MB it is the second thread's alone);
//  - the equal symbols again, filed on the reading thread while a later
//    listing downloads: where that filing runs out of memory, the write
//    step starts over, and the run fails there, as it always did.
// Each run moves tens of megabytes, so each runs once, over an earlier
// output.
TEST(OutputFileTest, OutOfMemoryInTheWriteStep) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  std::string equal = "\"h\",\"1\"\n\"h\",\"2\"\n";
  equal.reserve(80'000'100);
  for (int i = 0; i < 10'000'000; ++i) equal += "\"x\",\"A\"\n";
  std::string distinct = "\"h\",\"1\"\n\"h\",\"2\"\n";
  distinct.reserve(56'000'100);
  // Symbols of six letters and digits, padded with zero bytes as a
  // SymbolList pads them, that fall to the second thread.
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char symbol[16] = {};
  for (int i = 0, taken = 0; taken < 4'000'000; ++i) {
    for (int v = i, k = 0; k < 6; ++k, v /= 36) symbol[k] = kDigits[v % 36];
    if (tableOf(std::string_view(symbol, 6)) != 1) continue;
    distinct.append("\"x\",\"").append(symbol, 6).append("\"\n");
    ++taken;
  }
  // A second listing that takes some 400 ms to arrive, so that the first
  // is filed while it downloads.
  std::string late = "\"h\",\"1\"\n\"h\",\"2\"\n";
  for (int i = 0; i < 100; ++i) late += "\"x\",\"GLD\"\n";
  const struct {
    const char* name;
    std::string& listing;
    long limitKb;
    bool later;  // a slow AMEX listing after the NASDAQ one
  } kCases[] = {
      {"all symbols on the calling thread", equal, 150'000, false},
      {"all symbols on the second thread", distinct, 165'000, false},
      {"filed while a later listing downloads", equal, 150'000, true},
  };
  for (const auto& c : kCases) {
    std::map<std::string, Answer> answers = {
        {kNasdaqPath, Answer(200, c.listing)}};
    if (c.later) answers[kAmexPath] = Answer(200, late, Fault::kSlow);
    runCase({.name = c.name,
             .args = {c.later ? "-qa" : "-q", "-o", "out.txt"},
             .answers = answers,
             .options = {.memoryLimitKb = c.limitKb},
             .wantOut = std::string("Downoading NASDAQ symbols...\n") +
                        (c.later ? "Downloading AMEX symbols...\n" : "") +
                        outputError(),
             .wantErr = "symlist: out of memory while writing out.txt\n",
             .wantStatus = 1,
             .outputBefore = kEarlierOutput});
  }
}

// A row is written into the output's buffer as it is made, never built
// whole: an 8 MiB security name of control bytes, 48 MiB escaped in json,
// is written within 140 MB of address space (the download itself needs
// some 100 MB; a row built whole and then copied needed more than 150 MB).
TEST(OutputFileTest, ALongRowIsWrittenAsItIsMade) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  const std::string name(8 << 20, '\x01');
  std::string escaped;
  escaped.reserve(name.size() * 6);
  for (std::size_t i = 0; i < name.size(); ++i) escaped += "\\u0001";
  runCase({.name = "an 8 MiB name of control bytes in json",
           .args = {"-q", "--format", "json", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = {{kNasdaqListedPath,
                        {200, directoryFile(kNasdaqListedHeader,
                                            {"AAA|" + name + "|Q|N|N|100|N|N"},
                                            "\n")}}},
           .options = {.memoryLimitKb = 140'000},
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput = "[\n{\"symbol\":\"AAA\",\"name\":\"" + escaped +
                         "\",\"exchange\":\"NASDAQ\",\"type\":\"common\","
                         "\"source\":null}\n]\n"});
}

// A text kept beside a symbol costs its size once: a 16 MiB Symbol in
// nasdaqlisted.txt, kept three times (the symbol, listing_symbol and
// nasdaq_symbol), is downloaded, kept and written in csv within 178 MB of
// address space (it takes some 155 MB; a record that grew by doubling and
// was then copied took some 195 MB).
TEST(OutputFileTest, ATextKeptBesideASymbolCostsItsSizeOnce) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  const std::string symbol(16 << 20, 'A');
  std::string want = "symbol,listing_symbol,nasdaq_symbol\n";
  want.reserve(want.size() + 3 * symbol.size() + 3);
  want.append(symbol).append(",").append(symbol).append(",").append(symbol);
  want += "\n";
  runCase({.name = "a 16 MiB symbol kept three times",
           .args = {"-q", "--format", "csv", "--columns",
                    "symbol,listing_symbol,nasdaq_symbol", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = {{kNasdaqListedPath,
                        {200, directoryFile(kNasdaqListedHeader,
                                            {symbol + "|Big Co|Q|N|N|100|N|N"},
                                            "\n")}}},
           .options = {.memoryLimitKb = 178'000},
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput = want});
}

}  // namespace
