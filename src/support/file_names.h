// What a file name reaches: one of this process's open descriptors, or a
// path with its symbolic links followed, split into its folder and its name
// there; and whether two names reach the same file.
#ifndef SYMLIST_SUPPORT_FILE_NAMES_H_
#define SYMLIST_SUPPORT_FILE_NAMES_H_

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

// Follows `name` link by link (a relative link from its own folder).
// Returns 0, or the errno value that stops it: ELOOP past kMaxLinks links,
// or what lstat or readlink give (but ENOENT: a missing file is a path).
int reachName(const std::string& name, ReachedName& reached);

// The folder part of `path`: "." when it has none, "/" for the root.
std::string folderOf(const std::string& path);

// The last part of `path`, after its last '/' (empty when it ends in '/').
std::string baseNameOf(const std::string& path);

// True iff the names `a` and `b` reach the same file: the same descriptor
// or existing file (links followed), or, where neither exists yet, the same
// name in the same folder.
bool namesSameFile(const std::string& a, const std::string& b);

#endif  // SYMLIST_SUPPORT_FILE_NAMES_H_
