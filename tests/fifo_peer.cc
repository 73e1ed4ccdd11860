/*
 * Each constructor starts a thread that opens one end of the FIFO without blocking and retries
 * with short sleeps or polls, so it can notice its deadline. The reader's thread alone fills
 * received_, and the caller sees that string only after received() has joined the thread.
 */
#include "fifo_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadline() {
  return Clock::now() + std::chrono::seconds(FifoPeer::kDeadlineSeconds);
}

}  // namespace

FifoPeer::FifoPeer(std::string path, Writer writer)
    : thread_([path = std::move(path), writer = std::move(writer)] {
        // A writer's open fails at once (ENXIO) until a reader comes.
        for (const auto end = deadline(); Clock::now() < end;) {
          const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) {
            usleep(10'000);
            continue;
          }
          // Runs with the FIFO already open at both ends and nothing written yet.
          if (writer.first) writer.first();
          const char* data = writer.text.data();
          std::size_t left = writer.text.size();
          while (left > 0) {
            const ssize_t n = write(fd, data, left);
            // The pipe is full: wait for the reader to drain it, then resume at the same offset.
            if (n < 0 && errno == EAGAIN) {
              usleep(1'000);
              continue;
            }
            if (n <= 0) break;
            data += n;
            left -= static_cast<std::size_t>(n);
          }
          close(fd);
          return;
        }
      }) {}

FifoPeer::FifoPeer(std::string path, Reader reader)
    : thread_([this, path = std::move(path), reader] {
        // Closed on exec: a run started meanwhile must not hold the FIFO
        // open for reading too.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[4096];
        // The size is checked only between reads, so received_ can pass atMost: with atMost 1, one
        // read may still append 4096 bytes.
        for (const auto end = deadline();
             Clock::now() < end && received_.size() < reader.atMost;) {
          pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
          if (poll(&ready, 1, 100) == 0) continue;
          const ssize_t got = read(fd, buffer, sizeof buffer);
          if (got > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
          } else if (got == 0 && received_.empty()) {
            // No writer yet (a FIFO without one may report a hang-up).
            usleep(10'000);
          } else if (got == 0 || errno != EAGAIN) {
            // End of file after some data, or a real error; EAGAIN just polls again.
            break;
          }
        }
        close(fd);
      }) {}

FifoPeer::~FifoPeer() {
  if (thread_.joinable()) thread_.join();
}

// Joining first makes the unlocked read of received_ free of races; later calls find nothing to
// join.
const std::string& FifoPeer::received() {
  if (thread_.joinable()) thread_.join();
  return received_;
}
