// What the end signals (SIGINT, SIGTERM, SIGHUP and SIGPIPE) and SIGXFSZ do
// while symlist writes its output files. Signal actions and masks belong to
// the whole process, so each piece here says who may own it:
//
//  - EndSignalsBlocked blocks the end signals in the calling thread while it
//    exists, so that a hidden file is made and watched with no signal in
//    between. Any thread, any number.
//  - HiddenFileWatch: while one exists, an end signal removes the hidden
//    file that it names and ends the process by the same signal, so that a
//    shell sees 128 + its number. At most kMaxHiddenFiles at once (the
//    output file and the changes file, with room to spare), all made and
//    destroyed by one thread, the one that writes the files.
//  - EndSignalsHeld: while one exists, an end signal is noted, and takes
//    effect when the last goes, through whatever action is then in place
//    (so hidden files still watched are removed first). They nest, on that
//    same thread.
//  - XfszIgnored: SIGXFSZ is ignored while any exists (they are counted), so
//    that a write past the file size limit fails with EFBIG instead of
//    ending the process without a word. Any thread.
//  - writeWithoutSigpipe: a write to a pipe or socket whose reader has gone
//    fails with EPIPE instead of ending the process by SIGPIPE.
//  - EndSignalsReported: while one exists, SIGINT, SIGTERM or SIGHUP that
//    ends the process first writes one line on standard error that says so
//    and what became of the files (reportFiles, filesInPlace). One at a
//    time, made by the run on its main thread.
// A signal that the process was started with ignored stays ignored.
#ifndef SYMLIST_FILES_END_SIGNALS_H_
#define SYMLIST_FILES_END_SIGNALS_H_

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxHiddenFiles = 4;

class EndSignalsBlocked {
 public:
  EndSignalsBlocked();
  ~EndSignalsBlocked();
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

class HiddenFileWatch {
 public:
  // Watches the file `name` in the folder open as `folder` (which must stay
  // open while the watch lives). REQUIRES: the end signals have been blocked
  // since the file was made; fewer than kMaxHiddenFiles watches live.
  HiddenFileWatch(int folder, std::string name);
  // Stops watching; the file itself stays.
  ~HiddenFileWatch();

  // The file's name in its folder.
  const std::string& name() const { return name_; }
  HiddenFileWatch(const HiddenFileWatch&) = delete;
  HiddenFileWatch& operator=(const HiddenFileWatch&) = delete;

 private:
  std::string name_;
  std::size_t slot_;
};

class EndSignalsHeld {
 public:
  EndSignalsHeld();
  // Lets a signal that arrived meanwhile take effect.
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
};

class XfszIgnored {
 public:
  XfszIgnored();
  ~XfszIgnored();
  XfszIgnored(const XfszIgnored&) = delete;
  XfszIgnored& operator=(const XfszIgnored&) = delete;
};

class EndSignalsReported {
 public:
  EndSignalsReported();
  ~EndSignalsReported();
  EndSignalsReported(const EndSignalsReported&) = delete;
  EndSignalsReported& operator=(const EndSignalsReported&) = delete;

  // What the line says of the files, until filesInPlace() is called and
  // from then on: "out.txt is as it was", "out.txt is new". The texts must
  // live as long as this object; the first until then is "nothing was
  // written".
  void reportFiles(const char* asTheyWere, const char* inPlace);
};

// The output files are in place: an end signal from now on says that they
// are new. Called by the thread that writes them, while EndSignalsHeld.
void filesInPlace();

// write(2) of `size` bytes at `data` to `fd`, with SIGPIPE blocked in this
// thread and, when the write raised it, taken back.
ssize_t writeWithoutSigpipe(int fd, const void* data, std::size_t size);

#endif  // SYMLIST_FILES_END_SIGNALS_H_
