// UniqueFd owns one file descriptor: it closes it once, when it goes (or at
// close(), which reports the close's error), and hands it on by a move.
#ifndef SYMLIST_FILES_UNIQUE_FD_H_
#define SYMLIST_FILES_UNIQUE_FD_H_

#include <unistd.h>

#include <cerrno>
#include <utility>

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes `fd` (or -1, none) over.
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      discard();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { discard(); }

  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes the descriptor, if any. Returns 0, or the errno value of a close
  // that failed (the descriptor is gone all the same).
  int close() {
    if (fd_ < 0) return 0;
    const int error = ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
    return error == EINTR ? 0 : error;  // Linux has closed it either way
  }

  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }

 private:
  void discard() {
    const int saved = errno;
    close();
    errno = saved;
  }

  int fd_ = -1;
};

#endif  // SYMLIST_FILES_UNIQUE_FD_H_
