#include "files/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/unique_fd.h"

namespace {

std::string canonical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// The descriptor N that `path` names when it is DIR/N with DIR a folder of
// this process's open descriptors and N open; otherwise -1. Without /proc,
// the usual spellings of those folders still count.
int descriptorNamedBy(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = path.substr(slash + 1);
  if (slash == std::string::npos || base.empty() || base.size() > 9 ||
      base.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int fd = std::atoi(base.c_str());
  if (fcntl(fd, F_GETFD) == -1) return -1;
  const std::string directory = folderOf(path);
  const std::string pid = std::to_string(getpid());
  for (const std::string& folder :
       {std::string("/dev/fd"), std::string("/proc/self/fd"),
        std::string("/proc/thread-self/fd"), "/proc/" + pid + "/fd"}) {
    if (directory == folder) return fd;
  }
  const std::string real = canonical(directory);
  if (real.empty()) return -1;
  if (real == "/proc/" + pid + "/fd" ||
      (real.rfind("/proc/" + pid + "/task/", 0) == 0 && real.size() > 3 &&
       real.substr(real.size() - 3) == "/fd")) {
    return fd;
  }
  return -1;
}

// Where a name leads: an existing file (its device and inode), a file not
// made yet (its folder's device and inode, and its name there), or nowhere
// (a folder that does not exist).
struct Identity {
  enum class Kind { kFile, kNewFile, kNowhere } kind = Kind::kNowhere;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;

  bool operator==(const Identity&) const = default;
};

// The identity of `name`, or the errno value that stops it.
int identify(const std::string& name, Identity& identity) {
  ReachedName reached;
  if (const int error = reachName(name, reached); error != 0) return error;
  struct stat info;
  if (reached.descriptor >= 0) {
    if (fstat(reached.descriptor, &info) != 0) return errno;
    identity = {Identity::Kind::kFile, info.st_dev, info.st_ino, ""};
    return 0;
  }
  const UniqueFd folder(open(folderOf(reached.path).c_str(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    if (errno == ENOENT || errno == ENOTDIR) return 0;  // nowhere
    return errno;
  }
  const std::string base = baseNameOf(reached.path);
  if (!base.empty() && fstatat(folder.get(), base.c_str(), &info, 0) == 0) {
    identity = {Identity::Kind::kFile, info.st_dev, info.st_ino, ""};
    return 0;
  }
  if (!base.empty() && errno != ENOENT) return errno;
  if (fstat(folder.get(), &info) != 0) return errno;
  identity = {Identity::Kind::kNewFile, info.st_dev, info.st_ino, base};
  return 0;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

int reachName(const std::string& name, ReachedName& reached) {
  if (name == "-") {
    reached = ReachedName{STDOUT_FILENO, name};
    return 0;
  }
  std::string path = name;
  for (int hops = 0;; ++hops) {
    reached = ReachedName{descriptorNamedBy(path), path};
    if (reached.descriptor >= 0) return 0;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? 0 : errno;  // a new file, or a bad folder
    }
    if (!S_ISLNK(info.st_mode)) return 0;
    if (hops == kMaxLinks) return ELOOP;
    std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
    for (;;) {
      const ssize_t n = readlink(path.c_str(), link.data(), link.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    if (link.empty()) return ENOENT;
    // A relative link is relative to the folder that holds it.
    path = link.front() == '/' ? link : folderOf(path) + "/" + link;
  }
}

Sameness compareNames(const std::string& a, const std::string& b,
                      int& error) {
  error = 0;
  if (a == b) return Sameness::kSame;
  Identity first, second;
  error = identify(a, first);
  if (error == 0) error = identify(b, second);
  if (error != 0) return Sameness::kUnknown;
  const bool nowhere = first.kind == Identity::Kind::kNowhere ||
                       second.kind == Identity::Kind::kNowhere;
  return !nowhere && first == second ? Sameness::kSame : Sameness::kDifferent;
}
