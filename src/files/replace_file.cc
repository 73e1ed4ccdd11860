#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "files/file_names.h"

namespace {

// The longest file name most file systems take.
constexpr std::size_t kNameMax = 255;

// What is buffered before it goes to the file, in every way but in place.
constexpr std::size_t kBufferSize = 1 << 20;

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

// True iff `info` says the file is append-only or immutable: it takes no
// rename over it, and a folder so marked lets no name go.
bool locked(const struct statx& info) {
  constexpr std::uint64_t kLocks = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  return (info.stx_attributes & info.stx_attributes_mask & kLocks) != 0;
}

// Errors of making a file that leave an existing one writable in place:
// no permission in the folder, an append-only folder, no free inode.
bool noNewFile(int error) {
  return error == EACCES || error == EPERM || error == ENOSPC ||
         error == EDQUOT;
}

// True iff a rename over the existing file would be refused.
bool renameRefused(const Sighting& s) {
  const bool stickyStranger = s.stickyFolder && !s.privileged &&
                              s.user != s.fileOwner && s.user != s.folderOwner;
  return stickyStranger || s.ownMount || s.fileLocked;
}

WayChoice inPlace(const Sighting& s) {
  if (s.links > 1) {
    return WayChoice::refused(
        Way::kInPlace,
        "cannot be replaced: no new file may take its place, and writing it "
        "in place would change its other hard links too");
  }
  return WayChoice::of(Way::kInPlace);
}

}  // namespace

WayChoice chooseWay(const Sighting& s) {
  if (s.descriptor) return WayChoice::of(Way::kDescriptor);
  if (s.exists && !s.regular) return WayChoice::of(Way::kStream);
  if (s.exists && (s.folderKeepsNames || renameRefused(s))) return inPlace(s);
  // A folder that keeps every name takes no hidden file, which could never
  // go.
  if (s.folderKeepsNames) return WayChoice::failure(EPERM);
  if (s.createError == 0 || s.createError == Sighting::kNotTried) {
    return WayChoice::of(Way::kReplace);
  }
  if (s.exists && noNewFile(s.createError)) return inPlace(s);
  return WayChoice::failure(s.createError);
}

ReplaceFile::ReplaceFile(const std::string& name) : name_(name) {
  try {
    ReachedName reached;
    if (const int error = reachName(name, reached); error != 0) fail(error);
    struct statx existing {};
    Sighting sighting;
    if (reached.descriptor >= 0) {
      sighting.descriptor = true;
    } else {
      sighting = sight(reached.path, existing);
    }
    WayChoice choice = chooseWay(sighting);
    if (choice.way == Way::kReplace &&
        sighting.createError == Sighting::kNotTried) {
      sighting.createError = createHidden();
      choice = chooseWay(sighting);
    }
    if (choice.error != 0) fail(choice.error);
    way_ = choice.way;
    openWritten(reached.descriptor, existing, sighting.exists);
    if (!choice.refusal.empty()) fail(choice.refusal);
  } catch (...) {
    dropHidden();
    throw;
  }
}

Sighting ReplaceFile::sight(const std::string& path, struct statx& existing) {
  // From here on, everything is relative to the folder, so that the hidden
  // file's longer name fits wherever the file's own name does.
  base_ = baseNameOf(path);
  folder_ =
      UniqueFd(open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_) fail(errno);
  if (base_.empty()) fail(EISDIR);
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_MNT_ID;
  struct statx folder {};
  if (statx(folder_.get(), "", AT_EMPTY_PATH, kWanted, &folder) != 0) {
    fail(errno);
  }
  Sighting s;
  s.exists = statx(folder_.get(), base_.c_str(), 0, kWanted, &existing) == 0;
  if (!s.exists && errno != ENOENT) fail(errno);
  s.regular = s.exists && S_ISREG(existing.stx_mode);
  s.links = existing.stx_nlink;
  s.fileLocked = s.exists && locked(existing);
  s.folderKeepsNames = locked(folder);
  s.stickyFolder = (folder.stx_mode & S_ISVTX) != 0;
  s.user = geteuid();
  s.privileged = s.user == 0;
  s.fileOwner = existing.stx_uid;
  s.folderOwner = folder.stx_uid;
  s.ownMount = s.exists &&
               (existing.stx_mask & folder.stx_mask & STATX_MNT_ID) &&
               existing.stx_mnt_id != folder.stx_mnt_id;
  return s;
}

void ReplaceFile::openWritten(int descriptor, const struct statx& existing,
                              bool exists) {
  switch (way_) {
    case Way::kDescriptor:
      // A copy of the descriptor writes to the same open file.
      file_ = UniqueFd(fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
      if (!file_) fail(errno);
      return;
    case Way::kStream:
    case Way::kInPlace:
      file_ =
          UniqueFd(openat(folder_.get(), base_.c_str(), O_WRONLY | O_CLOEXEC));
      if (!file_) fail(errno);
      return;
    case Way::kReplace:
      if (!exists) return;
      // Where the process may not give the file away, it keeps its own.
      if (fchown(file_.get(), existing.stx_uid, existing.stx_gid) != 0) {
        [[maybe_unused]] int ignored =
            fchown(file_.get(), -1, existing.stx_gid);
      }
      if (fchmod(file_.get(), existing.stx_mode & 07777) != 0) fail(errno);
      return;
  }
}

ReplaceFile::~ReplaceFile() { dropHidden(); }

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
    file_ = UniqueFd(openat(folder_.get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file_) {
      hidden_ = std::make_unique<HiddenFileWatch>(folder_.get(), name);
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
      unlinkat(folder_.get(), hidden_->name().c_str(), 0) == 0 ||
              errno == ENOENT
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

void ReplaceFile::write(std::string_view bytes) {
  // What fills the buffer goes straight to the file, never copied into a
  // buffer of its size; in place, the buffer holds the whole content.
  if (way_ != Way::kInPlace && bytes.size() >= kBufferSize) {
    flush();
    writeAll(bytes);
    return;
  }
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  wrote(bytes.size());
}

void ReplaceFile::flush() {
  if (way_ == Way::kInPlace || used_ == 0) return;
  writeAll(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

void ReplaceFile::makeRoom(std::size_t n) {
  flush();
  if (capacity_ - used_ >= n) return;
  // In place, the buffer holds the whole content and grows to take it.
  const std::size_t capacity =
      way_ == Way::kInPlace ? std::max({kBufferSize, 2 * capacity_, used_ + n})
                            : std::max(kBufferSize, n);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(buffer.get(), buffer_.get(), used_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

void ReplaceFile::writeAll(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = writeWithoutSigpipe(file_.get(), data, left);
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
  const auto size = static_cast<off_t>(used_);
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    fail(EFBIG);
  }
  if (size == 0) return;  // fallocate takes no empty range
  // Reserves the blocks without changing the size (XFS also reserves here
  // the blocks that an overwrite of blocks shared with a reflinked copy
  // needs); a file system that cannot reserve is written in the plain order.
  if (fallocate(file_.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    fail(errno);
  }
  // A copy-on-write file system writes every overwritten block anew: a
  // reservation over the blocks the file holds reserves nothing.
  if (copyOnWrite(file_.get())) {
    struct statvfs space;
    if (fstatvfs(file_.get(), &space) != 0) fail(errno);
    const std::uint64_t free =
        std::uint64_t{space.f_bavail} * std::uint64_t{space.f_frsize};
    if (free < static_cast<std::uint64_t>(size) + kCopyOnWriteMargin) {
      fail(ENOSPC);
    }
  }
}

// The end signals wait until the file holds the whole new content.
void ReplaceFile::writeInPlace() {
  EndSignalsHeld held;
  // Nothing was written before: the file's offset is still 0.
  writeAll(std::string_view(buffer_.get(), used_));
  if (ftruncate(file_.get(), static_cast<off_t>(used_)) != 0) fail(errno);
  if (fsync(file_.get()) != 0) fail(errno);
  used_ = 0;
}

void ReplaceFile::prepare() {
  prepared_ = true;
  switch (way_) {
    case Way::kInPlace:
      reserveInPlace();
      return;
    case Way::kReplace:
      flush();
      if (fsync(file_.get()) != 0) fail(errno);
      if (const int error = file_.close(); error != 0) fail(error);
      return;
    case Way::kDescriptor:
    case Way::kStream:
      flush();
      return;
  }
}

void ReplaceFile::renameHidden() {
  if (renameat(folder_.get(), hidden_->name().c_str(), folder_.get(),
               base_.c_str()) != 0) {
    fail(errno);
  }
  hidden_.reset();
  // The rename itself lasts only once the folder is on disk.
  const UniqueFd folder(
      openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) fsync(folder.get());
}

void ReplaceFile::commit() {
  if (!prepared_) prepare();
  switch (way_) {
    case Way::kReplace:
      renameHidden();
      return;
    case Way::kInPlace:
      writeInPlace();
      break;
    case Way::kDescriptor:
    case Way::kStream:
      break;
  }
  if (const int error = file_.close(); error != 0) fail(error);
}

UniqueFd ReplaceFile::openCurrent() const {
  if (way_ != Way::kReplace && way_ != Way::kInPlace) return UniqueFd();
  UniqueFd fd(
      openat(folder_.get(), base_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd || errno == ENOENT) return fd;
  throw ReplaceFileError(systemReason(name_, errno));
}
