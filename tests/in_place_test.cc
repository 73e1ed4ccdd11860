// End to end: the output written in place, where no hidden file can take
// its place but the file itself may be written. It holds the whole new list
// afterwards, is the same file (the same inode), and no hidden file is left;
// a run that fails, on a full disk too, leaves it as it was. Each way of
// coming to write in place needs what the machine may not give (root, a
// mount namespace, chattr), so each is a test that skips alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

const std::string kLongOldList = "an old list that is longer than the new one";

// Notes the inode of a file in a run's setup, and checks in its check that
// the file is still that one.
class SameInode {
 public:
  explicit SameInode(std::string file) : file_(std::move(file)) {}

  std::function<void(const TempDir&)> note() {
    return [this](const TempDir& dir) {
      struct stat info;
      ASSERT_EQ(stat(dir.file(file_).c_str(), &info), 0);
      inode_ = info.st_ino;
    };
  }
  void check(const TempDir& dir) const {
    struct stat info;
    ASSERT_EQ(stat(dir.file(file_).c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, inode_) << file_;
  }

 private:
  std::string file_;
  ino_t inode_ = 0;
};

// Runs `c`, which writes `file` in place, after `setup`; checks the inode
// and, with `check`, more.
void runInPlace(Case c, const std::string& file,
                std::function<void(const TempDir&)> setup,
                std::function<void(const TempDir&)> check = nullptr) {
  SameInode inode(file);
  c.setup = [&](const TempDir& dir) {
    if (setup) setup(dir);
    inode.note()(dir);
  };
  c.check = [&](const TempDir& dir) {
    inode.check(dir);
    if (check) check(dir);
  };
  runCase(c);
}

TEST(InPlaceTest, AFolderThatTakesNoNewFile) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  runInPlace({.name = "a folder that takes no new file",
              .args = {"-o", "out.txt", "in.txt"},
              .files = {{"in.txt", "A B C"}},
              .inPlace = true,
              .wantOut = created(),
              .outputBefore = kLongOldList,
              .wantOutput = "A B C "},
             "out.txt", nullptr);
}

// A sticky folder, and a file of root's that nobody may replace: the rename
// would be refused.
TEST(InPlaceTest, AStickyFolderAndAnotherUsersFile) {
  if (geteuid() != 0 || !canDropPrivileges()) {
    GTEST_SKIP() << "needs root, and a user that folder permissions bind";
  }
  runInPlace(
      {.name = "a sticky folder",
       .args = {"-o", "shared/out.txt", "in.txt"},
       .files = {{"in.txt", "A B C"}},
       .options = {.unprivileged = true},
       .wantOut = created("shared/out.txt"),
       .wantFiles = {{"shared/out.txt", "A B C "}}},
      "shared/out.txt",
      [](const TempDir& dir) {
        std::filesystem::create_directory(dir.file("shared"));
        chmod(dir.path().c_str(), 0755);
        chmod(dir.file("shared").c_str(), 01777);
        writeFile(dir.file("shared/out.txt"), kLongOldList);
        chmod(dir.file("shared/out.txt").c_str(), 0666);
      },
      [](const TempDir& dir) {
        struct stat info;
        ASSERT_EQ(stat(dir.file("shared/out.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(listDir(dir.file("shared")),
                  std::vector<std::string>{"out.txt"});
      });
}

// A new file in another user's sticky folder (the system's temporary
// folder) is made and replaced as any new file is: no file is there whose
// rename would be refused.
TEST(InPlaceTest, ANewFileInAnotherUsersStickyFolder) {
  if (geteuid() != 0 || !canDropPrivileges()) {
    GTEST_SKIP() << "needs root, and a user that folder permissions bind";
  }
  runCase({.name = "a new file in a sticky folder of root's",
           .args = {"-o", "shared/new.txt", "in.txt"},
           .files = {{"in.txt", "A B C"}},
           .options = {.unprivileged = true},
           .setup =
               [](const TempDir& dir) {
                 std::filesystem::create_directory(dir.file("shared"));
                 chmod(dir.path().c_str(), 0755);
                 chmod(dir.file("in.txt").c_str(), 0644);
                 chmod(dir.file("shared").c_str(), 01777);
               },
           .wantOut = created("shared/new.txt"),
           .wantFiles = {{"shared/new.txt", "A B C "}}});
}

// An append-only folder: a hidden file made there could never go.
TEST(InPlaceTest, AnAppendOnlyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may make a folder append-only";
  TempDir probe;
  if (std::system(("chattr +a '" + probe.path() + "' 2>/dev/null").c_str()) !=
      0) {
    GTEST_SKIP() << "this file system takes no append-only flag";
  }
  std::system(("chattr -a '" + probe.path() + "'").c_str());
  runInPlace(
      {.name = "an append-only folder",
       .args = {"-o", "kept/out.txt", "in.txt"},
       .files = {{"in.txt", "A B C"}},
       .wantOut = created("kept/out.txt"),
       .wantFiles = {{"kept/out.txt", "A B C "}}},
      "kept/out.txt",
      [](const TempDir& dir) {
        std::filesystem::create_directory(dir.file("kept"));
        writeFile(dir.file("kept/out.txt"), kLongOldList);
        std::system(("chattr +a '" + dir.file("kept") + "'").c_str());
      },
      [](const TempDir& dir) {
        std::system(("chattr -a '" + dir.file("kept") + "'").c_str());
        EXPECT_EQ(listDir(dir.file("kept")),
                  std::vector<std::string>{"out.txt"});
      });
}

// A file that is a bind mount of another, and a file system with no free
// inode, in a mount namespace of the run's own; what the disk holds
// afterwards is copied out.
TEST(InPlaceTest, ABindMountOrNoFreeInode) {
  if (!canMount()) GTEST_SKIP() << "cannot make a mount namespace here";
  static const struct {
    const char* name;
    const char* setup;  // leaves disk/out.txt to be written
  } kMounts[] = {
      {"a bind mount",
       "mkdir disk && printf 'an old list' > other.txt && "
       "printf 'x' > disk/out.txt && mount --bind other.txt disk/out.txt"},
      {"no free inode",
       "mkdir disk && mount -t tmpfs -o size=1m,nr_inodes=8 none disk && "
       "printf 'an old list' > disk/out.txt && i=0 && "
       "while touch disk/f$i 2>/dev/null; do i=$((i+1)); done"},
  };
  for (const auto& m : kMounts) {
    SCOPED_TRACE(m.name);
    TempDir dir;
    writeFile(dir.file("in.txt"), "A B C");
    const std::string script =
        std::string(m.setup) +
        " && stat -c %i disk/out.txt > before.txt && "
        "\"$0\" -o disk/out.txt in.txt; status=$?; "
        "cat disk/out.txt > after.txt; stat -c %i disk/out.txt > inode.txt; "
        "ls -A disk | grep '^\\.' > hidden.txt; exit $status";
    const RunResult r = runInMountNamespace(script, dir);
    EXPECT_EQ(r.out, kBanner + created("disk/out.txt"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(dir.file("after.txt")), "A B C ");
    EXPECT_EQ(readFile(dir.file("inode.txt")),
              readFile(dir.file("before.txt")));
    EXPECT_EQ(readFile(dir.file("hidden.txt")), "");
  }
}

// A file written in place only once the whole list is ready and its space
// sure: a failure before that leaves it as it was. A file with other hard
// links is refused, since they would change too; and with no file there
// yet, there is nothing to write in place.
TEST(InPlaceTest, Failures) {
  if (!canDropPrivileges()) GTEST_SKIP() << "cannot drop privileges";
  const Case kCases[] = {
      outputFails({.name = "file size limit, SIGXFSZ at its default action",
                   .args = {"-o", "out.txt", "many.txt"},
                   .options = {.fileSizeLimitBlocks = 100},
                   .setup =
                       [](const TempDir& dir) {
                         writeSymbols(dir, "many.txt", 20'000);
                       },
                   .inPlace = true},
                  "out.txt", "File too large"),
      outputFails({.name = "a file with other hard links",
                   .args = {"-o", "out.txt", "good.txt"},
                   .files = {{"good.txt", "AAA BBB\n"}},
                   .setup =
                       [](const TempDir& dir) {
                         std::filesystem::create_directory(dir.file("lists"));
                         ASSERT_EQ(link(dir.file("out.txt").c_str(),
                                        dir.file("lists/keep.txt").c_str()),
                                   0);
                       },
                   .inPlace = true,
                   .outputBefore = kEarlierOutput,
                   .wantFiles = {{"lists/keep.txt", kEarlierOutput}}},
                  "out.txt",
                  "cannot be replaced: no new file may take its place, and "
                  "writing it in place would change its other hard links "
                  "too"),
      outputFails({.name = "a new file where no file may be made",
                   .args = {"-o", "out.txt", "good.txt"},
                   .files = {{"good.txt", "AAA BBB\n"}},
                   .inPlace = true,
                   .wantOutput = "<absent>"},
                  "out.txt", "Permission denied"),
  };
  for (const Case& c : kCases) runCase(c);
}

// On a full disk, both the changes written beside the output and a file
// written in place keep what they held: the changes fail before the output
// is put in place, and in place the space is reserved before the first byte
// is written. The disk is a 64 KiB tmpfs in a mount namespace of the run's
// own; what it holds afterwards is copied out.
TEST(InPlaceTest, AFullDiskKeepsEveryFile) {
  if (!canMount() || !canDropPrivileges()) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  static const struct {
    const char* name;
    std::string fill;  // puts the old files on the disk, fills it
    std::string run;   // runs symlist on many.txt
    const char* wantOut;
    const char* wantErr;
    const char* wantListing;  // of the disk afterwards
  } kCases[] = {
      {"the changes beside the output",
       "printf '+EARLIER\\n' > disk/changes.txt && "
       "(cat /dev/zero > disk/filler 2>/dev/null; true)",
       "\"$0\" -o out.txt --diff disk/changes.txt many.txt",
       "Creating output symbols file: out.txt\nOutput symbols file error\n",
       "symlist: disk/changes.txt: No space left on device\n",
       "changes.txt\nfiller\n"},
      {"the output in place",
       "printf '" + kEarlierOutput +
           "' > disk/out.txt && chmod 666 disk/out.txt && chmod 555 disk",
       asNobody() + " \"$0\" -o disk/out.txt many.txt",
       "Creating output symbols file: disk/out.txt\n"
       "Output symbols file error\n",
       "symlist: disk/out.txt: No space left on device\n", "out.txt\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeSymbols(dir, "many.txt", 20'000);
    writeFile(dir.file("out.txt"), kEarlierOutput);
    std::filesystem::create_directory(dir.file("disk"));
    chmod(dir.path().c_str(), 0755);
    const std::string script =
        "mount -t tmpfs -o size=64k none disk && " + c.fill + " && " + c.run +
        "; status=$?; cat disk/changes.txt disk/out.txt > after.txt "
        "2>/dev/null; ls -A disk > listing.txt; exit $status";
    const RunResult run = runInMountNamespace(script, dir);
    EXPECT_EQ(run.out, kBanner + c.wantOut);
    EXPECT_EQ(run.err, c.wantErr);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(dir.file("out.txt")), kEarlierOutput);
    EXPECT_EQ(readFile(dir.file("after.txt")),
              std::string(c.name) == "the output in place" ? kEarlierOutput
                                                           : "+EARLIER\n");
    EXPECT_EQ(readFile(dir.file("listing.txt")), c.wantListing);
    EXPECT_EQ(listDir(dir.path()),
              (std::vector<std::string>{"after.txt", "disk", "listing.txt",
                                        "many.txt", "out.txt"}));
  }
}

// On a copy-on-write file system an overwrite takes new space, however much
// the file holds: a nearly full disk must stop the in-place write before it
// starts, and a disk with room must not. What is free must hold the new list
// and 1 MiB more, for the file system's own records. On XFS the old list
// also shares its blocks with a reflinked copy. Each disk is an image
// mounted in a mount namespace of the run's own; what it holds afterwards
// is compared there.
TEST(InPlaceTest, CopyOnWriteFileSystems) {
  if (!canMount() || !canDropPrivileges()) {
    GTEST_SKIP() << "cannot mount a file system image here";
  }
  for (const char* mkfs : {"/usr/sbin/mkfs.btrfs", "/usr/sbin/mkfs.xfs"}) {
    if (access(mkfs, X_OK) != 0) GTEST_SKIP() << mkfs << " is not installed";
  }
  // The new list: 300,000 symbols, 2,288,890 bytes.
  const long kNewSize = 2'288'890;
  static const struct {
    const char* name;
    const char* mkfs;
    const char* size;
    long leftFree;   // bytes left free before the run, or 0: all of it
    bool reflinked;  // the old list shares its blocks with a copy
    bool fits;
  } kCases[] = {
      {"btrfs, nearly full", "mkfs.btrfs", "120M", 1 << 20, false, false},
      // Room for the list, but not for the margin as well.
      {"btrfs, no room for the margin", "mkfs.btrfs", "120M",
       kNewSize + (1 << 19), false, false},
      {"btrfs with room", "mkfs.btrfs", "120M", 0, false, true},
      {"xfs, a reflinked copy, nearly full", "mkfs.xfs", "300M", 1 << 20, true,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    // 3 MB of old list.
    std::string old;
    for (int i = 0; i < 300'000; ++i) old += "OLD" + std::to_string(i) + " ";
    writeFile(dir.file("old.txt"), old);
    writeSymbols(dir, "new.txt", 300'000);
    std::filesystem::create_directory(dir.file("mnt"));
    std::string script = "truncate -s " + std::string(c.size) +
                         " disk.img && /usr/sbin/" + c.mkfs +
                         " -q disk.img >/dev/null 2>&1 && mount -o loop "
                         "disk.img mnt && cp old.txt mnt/out.txt && ";
    if (c.reflinked) {
      script += "cp --reflink=always mnt/out.txt mnt/copy.txt && ";
    }
    if (c.leftFree > 0) {
      script +=
          "sync && avail=$(df -B1 --output=avail mnt | tail -1) && "
          "fallocate -l $((avail - " +
          std::to_string(c.leftFree) + ")) mnt/filler && sync && ";
    }
    script += "chmod 666 mnt/out.txt && chmod 555 mnt && " + asNobody() +
              " \"$0\" -o mnt/out.txt new.txt; status=$?; "
              "if cmp -s mnt/out.txt old.txt; then echo old; "
              "else tail -c 8 mnt/out.txt; echo; fi > after.txt; "
              "ls -A mnt > listing.txt; umount mnt; exit $status";
    const RunResult run = runInMountNamespace(script, dir);
    std::string listing = c.reflinked ? "copy.txt\n" : "";
    if (c.leftFree > 0) listing += "filler\n";
    EXPECT_EQ(readFile(dir.file("listing.txt")), listing + "out.txt\n");
    if (!c.fits) {
      EXPECT_EQ(run.out, kBanner + outputError("mnt/out.txt"));
      EXPECT_EQ(run.err, "symlist: mnt/out.txt: No space left on device\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(readFile(dir.file("after.txt")), "old\n");
    } else {
      EXPECT_EQ(run.out, kBanner + created("mnt/out.txt"));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(readFile(dir.file("after.txt")), "S299999 \n");
    }
  }
}

}  // namespace
