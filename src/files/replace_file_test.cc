#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// What the system reports of a few kinds of name, each changed by a row.
Sighting regularFile() {
  return {.exists = true, .regular = true, .user = 1000, .fileOwner = 1000,
          .folderOwner = 1000, .createError = 0};
}

Sighting newFile() {
  Sighting s = regularFile();
  s.exists = false;
  s.regular = false;
  s.links = 0;
  return s;
}

template <typename Change>
Sighting with(Sighting s, Change change) {
  change(s);
  return s;
}

const std::string kHardLinks =
    "cannot be replaced: no new file may take its place, and writing it in "
    "place would change its other hard links too";

// The way of each kind of name, and whether a hidden file is worth making
// for it (the way where none was tried yet is kReplace): the one home of
// the choice, from what the system reported alone.
TEST(ChooseWayTest, EachSightingHasItsWay) {
  const struct {
    const char* name;
    Sighting sighting;
    bool makesHidden;
    WayChoice want;
  } kCases[] = {
      {"a regular file", regularFile(), true, WayChoice::of(Way::kReplace)},
      {"a new file", newFile(), true, WayChoice::of(Way::kReplace)},
      {"an open descriptor",
       {.descriptor = true},
       false,
       WayChoice::of(Way::kDescriptor)},
      {"a FIFO or a device",
       {.exists = true, .regular = false},
       false,
       WayChoice::of(Way::kStream)},
      // A folder that takes no new file: the file itself is written.
      {"no permission in the folder",
       with(regularFile(), [](Sighting& s) { s.createError = EACCES; }), true,
       WayChoice::of(Way::kInPlace)},
      {"no free inode",
       with(regularFile(), [](Sighting& s) { s.createError = ENOSPC; }), true,
       WayChoice::of(Way::kInPlace)},
      {"a quota",
       with(regularFile(), [](Sighting& s) { s.createError = EDQUOT; }), true,
       WayChoice::of(Way::kInPlace)},
      {"an append-only folder",
       with(regularFile(),
            [](Sighting& s) {
              s.folderKeepsNames = true;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::of(Way::kInPlace)},
      // Where the rename would be refused, no hidden file is made at all.
      {"a sticky folder and another user's file",
       with(regularFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.fileOwner = s.folderOwner = 0;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::of(Way::kInPlace)},
      {"a file that is a mount point",
       with(regularFile(),
            [](Sighting& s) {
              s.ownMount = true;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::of(Way::kInPlace)},
      {"an immutable or append-only file",
       with(regularFile(),
            [](Sighting& s) {
              s.fileLocked = true;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::of(Way::kInPlace)},
      // A sticky folder lets the file's owner, the folder's owner and a
      // privileged user rename.
      {"a sticky folder and one's own file",
       with(regularFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.folderOwner = 0;
            }),
       true, WayChoice::of(Way::kReplace)},
      // No file yet: nothing whose rename would be refused.
      {"a new file in another user's sticky folder",
       with(newFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.fileOwner = s.folderOwner = 0;  // a name of no file: 0
            }),
       true, WayChoice::of(Way::kReplace)},
      {"a sticky folder of one's own",
       with(regularFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.fileOwner = 0;
            }),
       true, WayChoice::of(Way::kReplace)},
      {"a sticky folder and a privileged user",
       with(regularFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.fileOwner = s.folderOwner = 0;
              s.privileged = true;
            }),
       true, WayChoice::of(Way::kReplace)},
      // Refusals: other hard links would change with an in-place write.
      {"in place, other hard links",
       with(regularFile(),
            [](Sighting& s) {
              s.createError = EACCES;
              s.links = 2;
            }),
       true, WayChoice::refused(Way::kInPlace, kHardLinks)},
      {"a sticky folder, other hard links",
       with(regularFile(),
            [](Sighting& s) {
              s.stickyFolder = true;
              s.fileOwner = s.folderOwner = 0;
              s.links = 3;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::refused(Way::kInPlace, kHardLinks)},
      // Other links do not matter where the file is replaced.
      {"a replaced file with other hard links",
       with(regularFile(), [](Sighting& s) { s.links = 2; }), true,
       WayChoice::of(Way::kReplace)},
      // Failures: a new file cannot be written in place.
      {"a new file where none may be made",
       with(newFile(), [](Sighting& s) { s.createError = EACCES; }), true,
       WayChoice::failure(EACCES)},
      {"a new file in an append-only folder",
       with(newFile(),
            [](Sighting& s) {
              s.folderKeepsNames = true;
              s.createError = Sighting::kNotTried;
            }),
       false, WayChoice::failure(EPERM)},
      {"a failure that in place does not mend",
       with(regularFile(), [](Sighting& s) { s.createError = EROFS; }), true,
       WayChoice::failure(EROFS)},
  };
  for (const auto& c : kCases) {
    const Sighting untried = with(
        c.sighting, [](Sighting& s) { s.createError = Sighting::kNotTried; });
    EXPECT_EQ(chooseWay(untried).way == Way::kReplace, c.makesHidden) << c.name;
    const WayChoice got = chooseWay(c.sighting);
    EXPECT_EQ(static_cast<int>(got.way), static_cast<int>(c.want.way))
        << c.name;
    EXPECT_EQ(got.error, c.want.error) << c.name;
    EXPECT_EQ(got.refusal, c.want.refusal) << c.name;
  }
}

}  // namespace
