// ReplaceFile puts a new content in the place of a file so that the old one
// is never lost: the file holds the old content or the whole new one.
//
// The name decides the way (file_names.h says what a name reaches):
//  - kDescriptor: a name that reaches one of this process's open descriptors
//    (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, by any chain of
//    links) is written to that descriptor itself, never reopened or
//    truncated, so a shell's ">>" appends and ">" keeps the console lines
//    in order with the content.
//  - kReplace: a regular file, or a name that does not exist yet, gets a new
//    hidden file beside it (".NAME.XXXXXX", NAME cut to fit 255 bytes), which
//    is synced and renamed over it. Symbolic links are followed, the link
//    stays and its target is replaced; an existing file's permission bits,
//    owner and group are kept where the process may set them. The work is
//    done relative to the folder, so any name that the system takes works.
//    A failure, or SIGINT, SIGTERM, SIGHUP or SIGPIPE, removes the hidden
//    file.
//  - kInPlace: an existing regular file that cannot be replaced so (its
//    folder takes no new file: no permission, append-only, no free inode;
//    or the rename is refused: a sticky folder and another user's file, a
//    bind mount) is overwritten, but only at commit(), once the whole
//    content is in memory and the space it needs is sure: reserved, and on
//    a copy-on-write file system, where an overwrite takes new space, free
//    as well. SIGINT, SIGTERM and SIGHUP wait until the write is done. A
//    file with other hard links is refused, since they would change too.
//    What in place cannot promise: SIGKILL or a power loss mid-write, and a
//    full disk on a file system that can neither reserve space nor report
//    it, can leave a mix.
//  - kStream: anything else that is not a regular file (a device, a FIFO, a
//    terminal) is written through its name as the content comes.
// In every way, SIGXFSZ is ignored while the file is open, so that a file
// size limit is a write error like any other, and so is a reader that goes
// away (EPIPE, not SIGPIPE).
#ifndef SYMLIST_SUPPORT_REPLACE_FILE_H_
#define SYMLIST_SUPPORT_REPLACE_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "support/end_signals.h"
#include "support/error.h"

// The file could not be opened, written or put in place. The reason names
// the file as the caller gave it and gives the system's error text.
class ReplaceFileError : public Failure {
 public:
  using Failure::Failure;
};

class ReplaceFile {
 public:
  enum class Way { kDescriptor, kReplace, kInPlace, kStream };

  // Prepares the new content of `name`; nothing of the old one changes until
  // commit(). Throws ReplaceFileError.
  explicit ReplaceFile(const std::string& name);
  // Without a commit(), leaves the file as it was where the way allows.
  ~ReplaceFile();

  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  Way way() const { return way_; }

  // Appends `bytes` to the content. Throws ReplaceFileError.
  void write(std::string_view bytes) {
    if (way_ != Way::kInPlace && pending_.empty() &&
        bytes.size() >= kFlushSize / 2) {
      writeAll(bytes);  // a large piece goes out without a copy
      return;
    }
    pending_.append(bytes);
    if (pending_.size() >= kFlushSize && way_ != Way::kInPlace) flush();
  }

  // Makes the content ready to be put in place: everything that can fail
  // short of changing the file is done (the hidden file written, synced and
  // closed; in place, the size checked and the space made sure of). Throws
  // ReplaceFileError. Call once at most, before commit().
  void prepare();

  // Puts the whole content in place, after prepare() if it was not called.
  // Throws ReplaceFileError.
  void commit();

  // The file as it stands, opened for reading, or -1 when the content
  // replaces no file: a new one, a descriptor, a device or a FIFO. Throws
  // ReplaceFileError.
  int openCurrent() const;

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;

  void flush();
  void writeAll(std::string_view bytes);
  // Makes the hidden file, or returns the errno value that prevents it.
  int createHidden();
  // Turns to the in-place way for the existing file.
  void startInPlace();
  // The checks before an in-place write, and the space for it.
  void reserveInPlace();
  void writeInPlace();
  // Renames the hidden file over the file, or falls back to in place where
  // the rename is refused.
  void renameHidden();
  // Removes the hidden file; returns 0 or the errno value of the failure.
  int dropHidden() noexcept;
  // Closes what is open and removes the hidden file, if any.
  void release() noexcept;
  [[noreturn]] void fail(int errnoValue);
  [[noreturn]] void fail(const std::string& why);

  std::string name_;  // as the caller gave it
  XfszIgnored xfszIgnored_;
  int folder_ = -1;   // the folder of the file written (O_PATH)
  std::string base_;  // the file's name in it, links followed
  // The hidden file in it, watched while it exists.
  std::unique_ptr<HiddenFileWatch> hidden_;
  Way way_ = Way::kStream;
  int fd_ = -1;
  bool ownsFd_ = true;
  bool prepared_ = false;
  std::string pending_;
};

#endif  // SYMLIST_SUPPORT_REPLACE_FILE_H_
