#include "support/replace_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "support/file_names.h"
#include "support/read_to_end.h"

namespace {

// The longest file name most file systems take.
constexpr std::size_t kNameMax = 255;

// File systems that write an overwritten block to a new place, so that an
// overwrite needs free space however much the file already holds.
constexpr unsigned long kCopyOnWrite[] = {
    0x9123683e,  // btrfs
    0x2fc12fc1,  // zfs
    0xca451a4e,  // bcachefs
    0x3434,      // nilfs2
};

// What an in-place write on a copy-on-write file system needs free beyond
// the content itself: room for the file system's own records.
constexpr std::uint64_t kCopyOnWriteMargin = 1 << 20;

bool copyOnWrite(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  for (unsigned long type : kCopyOnWrite) {
    if (static_cast<unsigned long>(fs.f_type) == type) return true;
  }
  return false;
}

// True iff the folder takes new names but never lets one go (append-only
// or immutable): a hidden file made there could never be removed.
bool keepsEveryName(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  close(fd);
  return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Errors of making a file that leave an existing one writable in place:
// no permission in the folder, an append-only folder, no free inode.
bool noNewFile(int error) {
  return error == EACCES || error == EPERM || error == ENOSPC ||
         error == EDQUOT;
}

// Errors of a rename over a file that may still be written in place: a
// sticky folder and another user's file, a bind mount.
bool renameRefused(int error) {
  return error == EPERM || error == EBUSY || error == EACCES;
}

}  // namespace

ReplaceFile::ReplaceFile(const std::string& name) : name_(name) {
  try {
    ReachedName reached;
    if (const int error = reachName(name, reached); error != 0) fail(error);
    if (reached.descriptor >= 0) {
      way_ = Way::kDescriptor;
      fd_ = reached.descriptor;
      ownsFd_ = false;
      return;
    }
    // From here on, everything is relative to the folder, so that the
    // hidden file's longer name fits wherever the file's own name does.
    base_ = baseNameOf(reached.path);
    folder_ =
        open(folderOf(reached.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) fail(errno);
    if (base_.empty()) fail(EISDIR);
    struct stat existing;
    const bool exists = fstatat(folder_, base_.c_str(), &existing, 0) == 0;
    if (!exists && errno != ENOENT) fail(errno);
    if (exists && !S_ISREG(existing.st_mode)) {
      way_ = Way::kStream;
      fd_ = openat(folder_, base_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) fail(errno);
      return;
    }
    way_ = Way::kReplace;
    const int error = keepsEveryName(folder_) ? EPERM : createHidden();
    if (error != 0) {
      if (!exists || !noNewFile(error)) fail(error);
      startInPlace();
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
    release();
    throw;
  }
}

ReplaceFile::~ReplaceFile() { release(); }

void ReplaceFile::release() noexcept {
  if (fd_ >= 0 && ownsFd_) close(fd_);
  fd_ = -1;
  dropHidden();
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
}

int ReplaceFile::createHidden() {
  // "." + stem + "." + 6 characters fit in kNameMax bytes.
  std::string prefix = ".";
  prefix.append(base_, 0, kNameMax - 8).push_back('.');
  std::random_device random;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The signals wait until the file is watched, so that it never exists
  // unknown to their handler.
  EndSignalsBlocked blocked;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    unsigned value = random();
    for (int i = 0; i < 6; ++i, value /= 36) name += kDigits[value % 36];
    fd_ = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                 0666);
    if (fd_ >= 0) {
      hidden_ = std::make_unique<HiddenFileWatch>(folder_, name);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int ReplaceFile::dropHidden() noexcept {
  if (!hidden_) return 0;
  // Removed before it is forgotten, so that a signal in between still finds
  // it.
  const int error =
      unlinkat(folder_, hidden_->name().c_str(), 0) == 0 || errno == ENOENT
          ? 0
          : errno;
  hidden_.reset();
  return error;
}

void ReplaceFile::fail(int errnoValue) { fail(std::strerror(errnoValue)); }

void ReplaceFile::fail(const std::string& why) {
  std::string reason = name_ + ": " + why;
  // A hidden file that cannot be removed is named, never left unsaid.
  const std::string hidden = hidden_ ? hidden_->name() : "";
  if (const int error = dropHidden(); error != 0) {
    reason += " (and the hidden file " + hidden +
              " could not be removed: " + std::strerror(error) + ")";
  }
  throw ReplaceFileError(reason);
}

void ReplaceFile::startInPlace() {
  way_ = Way::kInPlace;
  fd_ = openat(folder_, base_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) fail(errno);
  struct stat info;
  if (fstat(fd_, &info) != 0) fail(errno);
  if (info.st_nlink > 1) {
    fail(
        "cannot be replaced: no new file may take its place, and writing it "
        "in place would change its other hard links too");
  }
}

void ReplaceFile::flush() {
  writeAll(pending_);
  pending_.clear();
}

void ReplaceFile::writeAll(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = writeWithoutSigpipe(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

// A size past the file size limit, or space that is not sure, fails here
// with the file untouched.
void ReplaceFile::reserveInPlace() {
  const auto size = static_cast<off_t>(pending_.size());
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    fail(EFBIG);
  }
  if (size == 0) return;
  // Reserves the blocks without changing the size (XFS also reserves here
  // the blocks that an overwrite of blocks shared with a reflinked copy
  // needs); a file system that cannot reserve is written in the plain order.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    fail(errno);
  }
  // A copy-on-write file system writes every overwritten block anew: a
  // reservation over the blocks the file holds reserves nothing.
  if (copyOnWrite(fd_)) {
    struct statvfs space;
    if (fstatvfs(fd_, &space) != 0) fail(errno);
    const std::uint64_t free =
        std::uint64_t{space.f_bavail} * std::uint64_t{space.f_frsize};
    if (free < static_cast<std::uint64_t>(size) + kCopyOnWriteMargin) {
      fail(ENOSPC);
    }
  }
}

// Then the end signals wait until the file holds the whole new content.
void ReplaceFile::writeInPlace() {
  const auto size = static_cast<off_t>(pending_.size());
  EndSignalsHeld held;
  // Nothing was written before: the file's offset is still 0.
  writeAll(pending_);
  if (ftruncate(fd_, size) != 0) fail(errno);
  if (fsync(fd_) != 0) fail(errno);
  pending_.clear();
}

void ReplaceFile::prepare() {
  prepared_ = true;
  if (way_ == Way::kInPlace) {
    reserveInPlace();
    return;
  }
  flush();
  if (way_ != Way::kReplace) return;
  if (fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
}

void ReplaceFile::renameHidden() {
  const std::string hidden = hidden_->name();
  if (renameat(folder_, hidden.c_str(), folder_, base_.c_str()) == 0) {
    hidden_.reset();
    return;
  }
  const int error = errno;
  if (!renameRefused(error)) fail(error);
  // The file may still be written in place: the content comes back from
  // the hidden file, which goes first.
  const int in = openat(folder_, hidden.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(errno);
  char block[1 << 16];
  const int readError = readToEnd(
      in, block, [this](std::string_view piece) { pending_.append(piece); });
  close(in);
  if (readError != 0) fail(readError);
  if (const int dropError = dropHidden(); dropError != 0) fail(dropError);
  startInPlace();
  reserveInPlace();
  writeInPlace();
}

void ReplaceFile::commit() {
  if (!prepared_) prepare();
  if (way_ == Way::kInPlace) writeInPlace();
  if (way_ == Way::kReplace) {
    renameHidden();
    // The rename itself lasts only once the folder is on disk.
    const int folder = openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  if (fd_ >= 0 && ownsFd_) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail(errno);
  }
}

int ReplaceFile::openCurrent() const {
  if (way_ != Way::kReplace && way_ != Way::kInPlace) return -1;
  const int fd =
      openat(folder_, base_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno == ENOENT) return fd;
  throw ReplaceFileError(systemReason(name_, errno));
}
