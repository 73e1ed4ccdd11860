// ReplaceFile puts a new content in the place of a file so that the old one
// is never lost: the file holds the old content or the whole new one.
//
// The name decides the way:
//  - kDescriptor: a name that reaches one of this process's open descriptors
//    (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, by any chain of
//    links) is written to that descriptor itself, never reopened or
//    truncated, so a shell's ">>" appends and ">" keeps the console lines
//    in order with the content.
//  - kReplace: a regular file, or a name that does not exist yet, gets a new
//    hidden file beside it (".NAME.XXXXXX", NAME cut to fit 255 bytes), which
//    is synced and renamed over it. Symbolic links are followed, the link
//    stays and its target is replaced; an existing file's permission bits,
//    owner and group are kept where the process may set them. A failure, or
//    SIGINT, SIGTERM, SIGHUP or SIGPIPE, removes the hidden file.
//  - kInPlace: a regular file in a directory where no file may be made is
//    overwritten, but only at commit(), once the whole content is in memory
//    and the space it needs is reserved; SIGINT, SIGTERM and SIGHUP wait
//    until the write is done. Where the file system cannot reserve space, a
//    full disk can still cut it, and SIGKILL or a power loss mid-write can
//    leave a mix.
//  - kStream: anything else that is not a regular file (a device, a FIFO, a
//    terminal) is written through its name as the content comes.
// In every way, SIGXFSZ is ignored while the file is open, so that a file
// size limit is a write error like any other.
#ifndef SYMLIST_SUPPORT_REPLACE_FILE_H_
#define SYMLIST_SUPPORT_REPLACE_FILE_H_

#include <string>
#include <string_view>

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

  // Puts the whole content in place. Throws ReplaceFileError.
  void commit();

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;

  void flush();
  void writeAll(std::string_view bytes);
  void writeInPlace();
  [[noreturn]] void fail(int errnoValue) const;
  void dropTemporary() noexcept;

  std::string name_;       // as the caller gave it
  std::string target_;     // the file written: name_, links followed
  std::string temporary_;  // the hidden file, while it exists
  Way way_ = Way::kStream;
  int fd_ = -1;
  bool ownsFd_ = true;
  std::string pending_;
};

#endif  // SYMLIST_SUPPORT_REPLACE_FILE_H_
