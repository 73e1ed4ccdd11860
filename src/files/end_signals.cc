#include "files/end_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The hidden files that the handler removes: a folder and a name in it.
struct Watched {
  std::atomic<int> folder{-1};
  std::atomic<const char*> name{nullptr};
};
Watched watched[kMaxHiddenFiles];

// The report of an end signal, while an EndSignalsReported lives: what the
// line says of the files, before they are put in place and after.
std::atomic<bool> reporting{false};
std::atomic<const char*> filesAsTheyWere{"nothing was written"};
std::atomic<const char*> filesPut{"nothing was written"};
std::atomic<bool> putInPlace{false};

// Writes `text` to standard error, as a signal handler may.
void writeError(const char* text) {
  std::size_t size = 0;
  while (text[size] != '\0') ++size;
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// "symlist: ended by SIGTERM; out.txt is as it was" for the signals that
// the run reports.
void report(int signal) {
  const char* name = signal == SIGINT    ? "SIGINT"
                     : signal == SIGTERM ? "SIGTERM"
                     : signal == SIGHUP  ? "SIGHUP"
                                         : nullptr;
  if (!reporting.load() || name == nullptr) return;
  writeError("symlist: ended by ");
  writeError(name);
  writeError("; ");
  writeError(putInPlace.load() ? filesPut.load() : filesAsTheyWere.load());
  writeError("\n");
}

std::atomic<bool> holding{false};
std::atomic<int> heldSignal{0};
int holds = 0;  // the EndSignalsHeld that live

// The watches and the hold that need the handler; touched by the one
// thread that writes the files.
int handlerUsers = 0;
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
  for (Watched& file : watched) {
    const char* name = file.name.exchange(nullptr);
    if (name != nullptr) unlinkat(file.folder.load(), name, 0);
  }
  report(signal);
  dieBy(signal);
}

// Installs onEndSignal for the end signals when the first user comes.
void useHandler() {
  if (handlerUsers++ > 0) return;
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

// Gives the end signals their actions back when the last user goes.
void releaseHandler() {
  if (--handlerUsers > 0) return;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &savedEnd[i], nullptr);
  }
}

std::atomic<int> xfszUsers{0};
struct sigaction savedXfsz;

}  // namespace

EndSignalsBlocked::EndSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : kEndSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

EndSignalsBlocked::~EndSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

HiddenFileWatch::HiddenFileWatch(int folder, std::string name)
    : name_(std::move(name)), slot_(0) {
  while (slot_ < kMaxHiddenFiles && watched[slot_].name.load() != nullptr) {
    ++slot_;
  }
  if (slot_ == kMaxHiddenFiles) std::abort();  // more watches than promised
  watched[slot_].folder.store(folder);
  watched[slot_].name.store(name_.c_str());
  useHandler();
}

HiddenFileWatch::~HiddenFileWatch() {
  watched[slot_].name.store(nullptr);
  releaseHandler();
}

EndSignalsHeld::EndSignalsHeld() {
  if (holds++ == 0) {
    heldSignal.store(0);
    holding.store(true);
  }
  useHandler();
}

EndSignalsHeld::~EndSignalsHeld() {
  if (--holds > 0) {
    releaseHandler();
    return;
  }
  holding.store(false);
  const int signal = heldSignal.exchange(0);
  releaseHandler();
  if (signal != 0) raise(signal);
}

XfszIgnored::XfszIgnored() {
  if (xfszUsers++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedXfsz);
}

XfszIgnored::~XfszIgnored() {
  if (--xfszUsers == 0) sigaction(SIGXFSZ, &savedXfsz, nullptr);
}

EndSignalsReported::EndSignalsReported() {
  reporting.store(true);
  useHandler();
}

EndSignalsReported::~EndSignalsReported() {
  releaseHandler();
  reporting.store(false);
}

void EndSignalsReported::reportFiles(const char* asTheyWere,
                                     const char* inPlace) {
  filesAsTheyWere.store(asTheyWere);
  filesPut.store(inPlace);
}

void filesInPlace() { putInPlace.store(true); }

ssize_t writeWithoutSigpipe(int fd, const void* data, std::size_t size) {
  sigset_t pipe, before, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &before);
  // A SIGPIPE already waiting is not this write's to take.
  sigpending(&pending);
  const bool waiting = sigismember(&pending, SIGPIPE);
  const ssize_t n = ::write(fd, data, size);
  const int error = errno;
  // A reader that goes away mid-write raises SIGPIPE even when the write
  // returns the bytes it took before; the next write fails with EPIPE.
  if (!waiting) {
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE)) {
      const struct timespec now {};
      while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}
