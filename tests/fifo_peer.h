// The other end of a FIFO that a run of symlist reads or writes, on a
// thread of its own. It takes the FIFO's path by value, gives up at a
// deadline (so that a run that never opens the FIFO leaves no thread
// waiting for ever), and is joined when it goes.
#ifndef SYMLIST_TESTS_FIFO_PEER_H_
#define SYMLIST_TESTS_FIFO_PEER_H_

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <thread>

class FifoPeer {
 public:
  struct Writer {
    std::string text;
    // Called once a reader has opened the FIFO, before the text is written.
    std::function<void()> first = nullptr;
  };
  struct Reader {
    // Closes once this many bytes have come (a reader that goes away).
    std::size_t atMost = std::numeric_limits<std::size_t>::max();
  };

  // Waits for a reader of the FIFO `path`, then writes.
  FifoPeer(std::string path, Writer writer);
  // Reads the FIFO `path` until its writer closes it.
  FifoPeer(std::string path, Reader reader);
  ~FifoPeer();

  FifoPeer(const FifoPeer&) = delete;
  FifoPeer& operator=(const FifoPeer&) = delete;

  // What the reader read; waits for it to finish.
  const std::string& received();

  // How long the peer waits for the other end, and then for its data.
  static constexpr int kDeadlineSeconds = 30;

 private:
  std::string received_;
  std::thread thread_;
};

#endif  // SYMLIST_TESTS_FIFO_PEER_H_
