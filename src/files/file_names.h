// What a file name reaches: one of this process's open descriptors, or a
// path with its symbolic links followed, split into its folder and its name
// there; and whether two names reach the same file.
#ifndef SYMLIST_FILES_FILE_NAMES_H_
#define SYMLIST_FILES_FILE_NAMES_H_

#include <string>

// Symbolic links followed before giving up, as the kernel does.
inline constexpr int kMaxLinks = 40;

struct ReachedName {
  // One of this process's open descriptors that the name reaches
  // (/dev/stdout, /dev/fd/N, /proc/self/fd/N, by any chain of links), or
  // -1.
  int descriptor = -1;
  // Otherwise the path, every symbolic link followed; it need not exist.
  std::string path;
};

// Follows `name` link by link (a relative link from its own folder); "-"
// is standard output, as a file to write. Returns 0, or the errno value
// that stops it: ELOOP past kMaxLinks links, or what lstat or readlink give
// (but ENOENT: a missing file is a path).
int reachName(const std::string& name, ReachedName& reached);

// The folder part of `path`: "." when it has none, "/" for the root.
std::string folderOf(const std::string& path);

// The last part of `path`, after its last '/' (empty when it ends in '/').
std::string baseNameOf(const std::string& path);

// Whether two names reach the same file.
enum class Sameness {
  kSame,
  kDifferent,
  kUnknown,  // a name could not be followed (a loop of links, a name too
             // long, a folder that may not be searched)
};

// Whether the names `a` and `b` reach the same file: the same open file of
// a descriptor or the same existing file (links followed, by device and
// inode), or, where neither exists yet, the same name in the same folder
// (the folders compared by device and inode, so that a folder mounted at
// two places is one). A name whose folder does not exist reaches no file
// that another name can: different. Sets `error` to the errno value that
// made it unknown. Works relative to each folder, so any name the system
// takes can be compared, whatever the working folder.
Sameness compareNames(const std::string& a, const std::string& b, int& error);

#endif  // SYMLIST_FILES_FILE_NAMES_H_
