#include "support/replace_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

// The longest file name most file systems take.
constexpr std::size_t kNameMax = 255;
// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

// ---- Signals ----
//
// One handler serves both uses: while a hidden file exists it removes the
// file and ends the process by the same signal (so a shell sees 128 + its
// number); while an in-place write runs it notes the signal, which takes
// effect once the write is done. The handler is process-wide, so the state
// it reads is too.

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
std::atomic<const char*> liveTemporary{nullptr};
std::atomic<bool> holding{false};
std::atomic<int> heldSignal{0};
struct sigaction savedEnd[std::size(kEndSignals)];

void dieBy(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered once the handler returns
}

void onEndSignal(int signal) {
  if (holding.load()) {
    heldSignal.store(signal);
    return;
  }
  const char* path = liveTemporary.exchange(nullptr);
  if (path != nullptr) unlink(path);
  dieBy(signal);
}

// Installs onEndSignal for the end signals; a signal that the process was
// started with ignored stays ignored.
void installEndHandlers() {
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], nullptr, &savedEnd[i]);
    if (savedEnd[i].sa_handler != SIG_IGN) {
      sigaction(kEndSignals[i], &action, nullptr);
    }
  }
}

void restoreEndHandlers() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &savedEnd[i], nullptr);
  }
}

// Blocks the end signals in this thread while it exists, so that the hidden
// file never exists unknown to the handler.
class EndSignalsBlocked {
 public:
  EndSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kEndSignals) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
  }
  ~EndSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// Holds the end signals back while it exists; one that arrived meanwhile
// takes effect when it goes, with the action the process had before.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    heldSignal.store(0);
    holding.store(true);
    installEndHandlers();
  }
  ~EndSignalsHeld() {
    restoreEndHandlers();
    holding.store(false);
    const int signal = heldSignal.exchange(0);
    if (signal != 0) raise(signal);
  }
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
};

// SIGXFSZ is ignored while any ReplaceFile is open, so that a write past the
// file size limit fails with EFBIG instead of ending the process unheard.
std::atomic<int> xfszUsers{0};
struct sigaction savedXfsz;

void ignoreXfsz() {
  if (xfszUsers++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedXfsz);
}

void restoreXfsz() {
  if (--xfszUsers == 0) sigaction(SIGXFSZ, &savedXfsz, nullptr);
}

// ---- Names ----

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string canonical(const char* path) {
  char* resolved = realpath(path, nullptr);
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
  const std::string directory = directoryOf(path);
  const std::string pid = std::to_string(getpid());
  for (const std::string& folder :
       {std::string("/dev/fd"), std::string("/proc/self/fd"),
        std::string("/proc/thread-self/fd"), "/proc/" + pid + "/fd"}) {
    if (directory == folder) return fd;
  }
  const std::string real = canonical(directory.c_str());
  if (real.empty()) return -1;
  if (real == "/proc/" + pid + "/fd" ||
      (real.rfind("/proc/" + pid + "/task/", 0) == 0 && real.size() > 3 &&
       real.substr(real.size() - 3) == "/fd")) {
    return fd;
  }
  return -1;
}

// What a name reaches: one of this process's descriptors, or a path with
// every symbolic link followed (which need not exist).
struct Reached {
  int descriptor = -1;
  std::string path;
  int error = 0;  // errno when neither can be told
};

Reached reach(std::string path) {
  for (int hops = 0;; ++hops) {
    const int fd = descriptorNamedBy(path);
    if (fd >= 0) return {fd, path};
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return {-1, path};  // a new file, or a bad folder
      return {-1, path, errno};
    }
    if (!S_ISLNK(info.st_mode)) return {-1, path};
    if (hops == kMaxLinks) return {-1, path, ELOOP};
    std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
    for (;;) {
      const ssize_t n = readlink(path.c_str(), link.data(), link.size());
      if (n < 0) return {-1, path, errno};
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    // A relative link is relative to the folder that holds it.
    path = link.front() == '/' ? link : directoryOf(path) + "/" + link;
  }
}

// Creates a new hidden file next to `target`, named after it, with the mode
// 0666 less the umask, and sets `name` to its path. Returns its descriptor,
// or -1 with errno set.
int createHidden(const std::string& target, std::string& name) {
  // With no '/', `slash + 1` is 0: no folder, and the whole name.
  const std::size_t slash = target.find_last_of('/');
  // "." + stem + "." + 6 characters fit in kNameMax bytes.
  const std::string stem = target.substr(slash + 1, kNameMax - 8);
  const std::string prefix = target.substr(0, slash + 1) + "." + stem + ".";
  std::random_device random;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    unsigned value = random();
    for (int i = 0; i < 6; ++i, value /= 36) name += kDigits[value % 36];
    const int fd =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

ReplaceFile::ReplaceFile(const std::string& name) : name_(name) {
  ignoreXfsz();
  try {
    const Reached reached = reach(name);
    if (reached.error != 0) fail(reached.error);
    if (reached.descriptor >= 0) {
      way_ = Way::kDescriptor;
      fd_ = reached.descriptor;
      ownsFd_ = false;
      return;
    }
    target_ = reached.path;
    struct stat existing;
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) fail(errno);
    if (exists && !S_ISREG(existing.st_mode)) {
      way_ = Way::kStream;
      fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) fail(errno);
      return;
    }
    way_ = Way::kReplace;
    int error = 0;
    {
      EndSignalsBlocked blocked;
      fd_ = createHidden(target_, temporary_);
      if (fd_ >= 0) {
        liveTemporary.store(temporary_.c_str());
        installEndHandlers();
      } else {
        error = errno;
        temporary_.clear();
      }
    }
    if (fd_ < 0) {
      if (!exists || (error != EACCES && error != EPERM)) fail(error);
      // No file may be made in this folder, but the file itself may be
      // writable.
      way_ = Way::kInPlace;
      fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) fail(errno);
      return;
    }
    if (exists) {
      // Where the process may not give the file away, it keeps its own.
      if (fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
        [[maybe_unused]] int ignored = fchown(fd_, -1, existing.st_gid);
      }
      if (fchmod(fd_, existing.st_mode & 07777) != 0) fail(errno);
    }
  } catch (...) {
    if (fd_ >= 0 && ownsFd_) close(fd_);
    fd_ = -1;
    dropTemporary();
    restoreXfsz();
    throw;
  }
}

ReplaceFile::~ReplaceFile() {
  if (fd_ >= 0 && ownsFd_) close(fd_);
  dropTemporary();
  restoreXfsz();
}

void ReplaceFile::dropTemporary() noexcept {
  if (temporary_.empty()) return;
  liveTemporary.store(nullptr);
  unlink(temporary_.c_str());
  restoreEndHandlers();
  temporary_.clear();
}

void ReplaceFile::fail(int errnoValue) const {
  throw ReplaceFileError(systemReason(name_, errnoValue));
}

void ReplaceFile::flush() {
  writeAll(pending_);
  pending_.clear();
}

void ReplaceFile::writeAll(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

// The file changes only here, once the whole content is known: a size past
// the file size limit, or space that cannot be reserved, fails with the
// file untouched; then the end signals wait until the file holds the whole
// new content.
void ReplaceFile::writeInPlace() {
  const auto size = static_cast<off_t>(pending_.size());
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    fail(EFBIG);
  }
  // Reserves the blocks without changing the size; a file system that cannot
  // reserve is written in the plain order.
  if (size > 0 && fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    fail(errno);
  }
  EndSignalsHeld held;
  // Nothing was written before: the file's offset is still 0.
  writeAll(pending_);
  if (ftruncate(fd_, size) != 0) fail(errno);
  if (fsync(fd_) != 0) fail(errno);
  pending_.clear();
}

void ReplaceFile::commit() {
  if (way_ == Way::kInPlace) {
    writeInPlace();
  } else {
    flush();
  }
  if (way_ == Way::kReplace && fsync(fd_) != 0) fail(errno);
  if (!ownsFd_) return;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
  if (way_ != Way::kReplace) return;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  liveTemporary.store(nullptr);
  restoreEndHandlers();
  temporary_.clear();
  // The rename itself lasts only once the folder is on disk.
  const int folder =
      open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}
