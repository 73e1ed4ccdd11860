#include "output/symbols_file_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <new>
#include <random>

#include "output/first_occurrences.h"

namespace {

// The hidden file being written, for the signal handler to remove.
std::atomic<const char*> liveTemporary{nullptr};

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
struct sigaction savedActions[sizeof kCleanupSignals / sizeof(int)];

// Removes the hidden file and ends the process by the same signal, so that a
// shell sees 128 + the signal's number.
void removeTemporaryAndDie(int signal) {
  const char* path = liveTemporary.exchange(nullptr);
  if (path != nullptr) unlink(path);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered once this handler returns
}

// The signals that end the process remove the hidden file first. A signal
// that the process was started with ignored stays ignored.
void guardTemporary() {
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  for (int signal : kCleanupSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    sigaction(kCleanupSignals[i], nullptr, &savedActions[i]);
    if (savedActions[i].sa_handler != SIG_IGN) {
      sigaction(kCleanupSignals[i], &action, nullptr);
    }
  }
}

void unguardTemporary() {
  liveTemporary.store(nullptr);
  for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    sigaction(kCleanupSignals[i], &savedActions[i], nullptr);
  }
}

// Holds back the cleanup signals while it exists, so that the hidden file
// never exists unknown to the handler.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kCleanupSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// `path` with its symbolic links followed to the file they name, which need
// not exist. Gives up after 40 links, as the kernel does.
std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : directoryOf(path) + "/" + link;
  }
  return path;
}

// Creates a new hidden file next to `target`, named after it, with the mode
// 0666 less the umask, and sets `name` to its path. Returns its descriptor,
// or -1 with errno set.
int createTemporary(const std::string& target, std::string& name) {
  // With no '/', `slash + 1` is 0: no directory, and the whole name.
  const std::size_t slash = target.find_last_of('/');
  const std::string stem =
      target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".";
  std::random_device random;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem;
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

SymbolsFileWriter::SymbolsFileWriter(const std::string& name) : name_(name) {
  std::cout << "Creating output symbols file: " << name << std::endl;
  pending_.reserve(kBufferSize + 64);
  target_ = followLinks(name);
  struct stat existing;
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (!exists || S_ISREG(existing.st_mode)) {
    {
      SignalsHeld held;
      fd_ = createTemporary(target_, temporary_);
      if (fd_ >= 0) {
        liveTemporary.store(temporary_.c_str());
        guardTemporary();
      }
    }
    if (fd_ >= 0) {
      if (exists) {
        // Where the process may not give the file away, it keeps its own.
        if (fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
          [[maybe_unused]] int ignored = fchown(fd_, -1, existing.st_gid);
        }
        if (fchmod(fd_, existing.st_mode & 07777) != 0) {
          const int error = errno;
          close(fd_);
          dropTemporary();
          fail(error);
        }
      }
    } else if (errno != EACCES && errno != EPERM) {
      fail(errno);
    } else {
      temporary_.clear();  // no file can be made here: write in place
    }
  }
  if (fd_ < 0) {
    fd_ = open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(errno);
  }
}

SymbolsFileWriter::~SymbolsFileWriter() {
  if (fd_ >= 0) close(fd_);
  dropTemporary();
}

void SymbolsFileWriter::dropTemporary() noexcept {
  if (temporary_.empty()) return;
  unlink(temporary_.c_str());
  unguardTemporary();
  temporary_.clear();
}

void SymbolsFileWriter::fail(int errnoValue) const {
  throw SymbolsFileWriterException(systemReason(name_, errnoValue));
}

void SymbolsFileWriter::writePending() {
  const char* data = pending_.data();
  std::size_t left = pending_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void SymbolsFileWriter::finish() {
  writePending();
  if (!temporary_.empty() && fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
  if (temporary_.empty()) return;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  unguardTemporary();
  temporary_.clear();
  // The rename itself lasts only once the directory is on disk.
  const int directory =
      open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

void writeSymbolsFile(const std::string& outputFile,
                      const SymbolList& downloaded, const SymbolList& fromFiles,
                      bool allowDupes) {
  try {
    SymbolsFileWriter writer(outputFile);
    // Unless duplicates are allowed, one flag a symbol: whether it is the
    // first of its bytes.
    std::vector<std::uint8_t> first;
    if (!allowDupes) {
      if (downloaded.size() + fromFiles.size() >= UINT32_MAX) {
        throw SymbolsFileWriterException(outputFile +
                                         ": more than 4 billion symbols");
      }
      first = firstOccurrences({&downloaded, &fromFiles});
    }
    std::size_t index = 0;
    for (const SymbolList* list : {&downloaded, &fromFiles}) {
      for (std::string_view symbol : *list) {
        if (allowDupes || first[index++]) writer.write(symbol);
      }
    }
    writer.finish();
  } catch (const std::bad_alloc&) {
    throw SymbolsFileWriterException(outputFile + ": out of memory");
  }
  std::cout << "Symbols file generation complete" << std::endl;
}
