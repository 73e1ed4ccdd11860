// Reading a file descriptor to its end, a block at a time.
#ifndef SYMLIST_FILES_READ_TO_END_H_
#define SYMLIST_FILES_READ_TO_END_H_

#include <unistd.h>

#include <cerrno>
#include <span>
#include <string_view>

// Reads `fd` to its end into `block`, a piece at a time, and calls
// visit(piece) with each. Returns 0, or the errno value of the read that
// failed (an interrupted read is tried again). What visit throws passes
// through.
template <typename Visit>
int readToEnd(int fd, std::span<char> block, Visit visit) {
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    visit(std::string_view(block.data(), static_cast<std::size_t>(n)));
  }
}

#endif  // SYMLIST_FILES_READ_TO_END_H_
