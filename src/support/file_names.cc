#include "support/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Where the file that `reached` names is: its device and inode, or, for a
// file not made yet, its folder made canonical and its name.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
};

Identity identify(const ReachedName& reached) {
  Identity identity;
  struct stat info;
  const bool exists = reached.descriptor >= 0
                          ? fstat(reached.descriptor, &info) == 0
                          : stat(reached.path.c_str(), &info) == 0;
  if (exists) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  const std::string folder = canonical(folderOf(reached.path));
  if (!folder.empty()) identity.name = folder + "/" + baseNameOf(reached.path);
  return identity;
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

bool namesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  ReachedName reachedA, reachedB;
  if (reachName(a, reachedA) != 0 || reachName(b, reachedB) != 0) {
    return false;
  }
  const Identity identityA = identify(reachedA);
  const Identity identityB = identify(reachedB);
  if (identityA.exists || identityB.exists) {
    return identityA.exists && identityB.exists &&
           identityA.device == identityB.device &&
           identityA.inode == identityB.inode;
  }
  return !identityA.name.empty() && identityA.name == identityB.name;
}
