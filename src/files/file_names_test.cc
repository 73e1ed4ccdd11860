#include "files/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "run_binary.h"

namespace {

// Whether `a` and `b` name the same file, or "unknown" and why.
std::string sameness(const std::string& a, const std::string& b) {
  int error = 0;
  switch (compareNames(a, b, error)) {
    case Sameness::kSame:
      return "same";
    case Sameness::kDifferent:
      return "different";
    case Sameness::kUnknown:
      return std::string("unknown: ") + std::strerror(error);
  }
  return "?";
}

TEST(CompareNamesTest, FilesLinksFoldersAndDescriptors) {
  TempDir dir;
  const std::string a = dir.file("a.txt");
  writeFile(a, "A");
  writeFile(dir.file("b.txt"), "B");
  std::filesystem::create_directory(dir.file("sub"));
  symlink("a.txt", dir.file("link").c_str());
  symlink("new.txt", dir.file("dangling").c_str());
  link(a.c_str(), dir.file("hard").c_str());
  symlink("loop", dir.file("loop").c_str());
  const struct {
    std::string first, second;
    std::string want;
  } kCases[] = {
      {a, a, "same"},
      {a, dir.file("b.txt"), "different"},
      {a, dir.file("./a.txt"), "same"},
      {a, dir.file("sub/../a.txt"), "same"},
      {a, dir.file("link"), "same"},
      {a, dir.file("hard"), "same"},
      // Names of files not made yet: the same name in the same folder.
      {dir.file("new.txt"), dir.file("sub/../new.txt"), "same"},
      {dir.file("new.txt"), dir.file("dangling"), "same"},
      {dir.file("new.txt"), dir.file("sub/new.txt"), "different"},
      {dir.file("new.txt"), a, "different"},
      // A folder that does not exist holds no file another name reaches.
      {dir.file("no/new.txt"), dir.file("no/./new.txt"), "different"},
      {dir.file("no/new.txt"), a, "different"},
      // A name that cannot be followed is neither.
      {dir.file("loop"), a, "unknown: Too many levels of symbolic links"},
      // Descriptors.
      {"/dev/stdout", "/dev/fd/1", "same"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(sameness(c.first, c.second), c.want)
        << c.first << " " << c.second;
    EXPECT_EQ(sameness(c.second, c.first), c.want)
        << c.second << " " << c.first;
  }
}

// The kernel follows 40 links in a name; so does reachName, and no more.
TEST(ReachNameTest, FollowsFortyLinksAndNoMore) {
  TempDir dir;
  writeFile(dir.file("target"), "T");
  makeChainOfLinks(dir.path(), 41);
  ReachedName reached;
  EXPECT_EQ(reachName(dir.file("l40"), reached), 0);
  EXPECT_EQ(reached.path, dir.path() + "/target");
  EXPECT_EQ(reachName(dir.file("l41"), reached), ELOOP);
  // The same as the kernel's own limit.
  EXPECT_EQ(readFile(dir.file("l40")), "T");
  EXPECT_EQ(access(dir.file("l41").c_str(), F_OK), -1);
  EXPECT_EQ(errno, ELOOP);
}

TEST(FileNameTest, FolderAndBaseName) {
  static const struct {
    const char *path, *folder, *base;
  } kCases[] = {
      {"out.txt", ".", "out.txt"},
      {"a/b/out.txt", "a/b", "out.txt"},
      {"/out.txt", "/", "out.txt"},
      {"dir/", "dir", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(baseNameOf(c.path), c.base) << c.path;
  }
}

}  // namespace
