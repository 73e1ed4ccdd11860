// ReplaceFile puts a new content in the place of a file so that the old one
// is never lost: the file holds the old content or the whole new one.
//
// What the system reports of the name decides the way (chooseWay), once,
// when the ReplaceFile is made (file_names.h says what a name reaches):
//  - kDescriptor: a name that reaches one of this process's open descriptors
//    (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, by any chain of
//    links) is written to that descriptor's open file itself, never
//    reopened or truncated, so a shell's ">>" appends and ">" keeps the
//    console lines in order with the content.
//  - kReplace: a regular file, or a name that does not exist yet, gets a new
//    hidden file beside it (".NAME.XXXXXX", NAME cut to fit 255 bytes), which
//    is synced and renamed over it. Symbolic links are followed, the link
//    stays and its target is replaced; an existing file's permission bits,
//    owner and group are kept where the process may set them. The work is
//    done relative to the folder, so any name that the system takes works.
//    A failure, or SIGINT, SIGTERM, SIGHUP or SIGPIPE, removes the hidden
//    file.
//  - kInPlace: an existing regular file that cannot be replaced so, because
//    its folder takes no new file (no permission, append-only, no free
//    inode) or because a rename over it would be refused (a sticky folder
//    and another user's file, a file that is a mount point of its own, an
//    immutable or append-only file), is overwritten, but only at commit(),
//    once the whole content is in memory and the space it needs is sure:
//    reserved, and on a copy-on-write file system, where an overwrite takes
//    new space, free as well. SIGINT, SIGTERM and SIGHUP wait until the
//    write is done. A file with other hard links is refused, since they
//    would change too. What in place cannot promise: SIGKILL or a power loss
//    mid-write, and a full disk on a file system that can neither reserve
//    space nor report it, can leave a mix.
//  - kStream: anything else that is not a regular file (a device, a FIFO, a
//    terminal) is written through its name as the content comes.
// In every way, SIGXFSZ is ignored while the file is open, so that a file
// size limit is a write error like any other, and so is a reader that goes
// away (EPIPE, not SIGPIPE).
//
// Steps: the constructor sights the name, chooses the way (making the
// hidden file where it may take the file's place) and opens what is
// written, and fails on what the name alone tells (a missing folder, a refused
// in-place file); prepare() does all that can fail short of changing the file
// (the hidden file written, synced and closed; in place, the size checked and
// the space made sure of); commit() then changes the file, and fails only on
// what nobody can foresee (an I/O error of the disk).
#ifndef SYMLIST_FILES_REPLACE_FILE_H_
#define SYMLIST_FILES_REPLACE_FILE_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "files/end_signals.h"
#include "files/unique_fd.h"
#include "support/error.h"

// The file could not be opened, written or put in place. The reason names
// the file as the caller gave it and gives the system's error text.
class ReplaceFileError : public Failure {
 public:
  using Failure::Failure;
};

// What the system reported of a name, from which its way is chosen.
struct Sighting {
  bool descriptor = false;  // it reaches one of this process's descriptors
  bool exists = false;
  bool regular = false;  // an existing file is a regular file
  // Of an existing regular file and its folder:
  nlink_t links = 1;
  bool fileLocked = false;        // the file is immutable or append-only
  bool folderKeepsNames = false;  // the folder is append-only or immutable
  bool stickyFolder = false;
  bool privileged = false;  // the process may rename over any user's file
  uid_t user = 0;           // the process's user
  uid_t fileOwner = 0;
  uid_t folderOwner = 0;
  bool ownMount = false;  // the file is a mount point (a bind mount)
  // Making the hidden file: 0 once made, the errno value that stopped it,
  // or kNotTried.
  int createError = kNotTried;

  static constexpr int kNotTried = -1;
};

enum class Way { kDescriptor, kReplace, kInPlace, kStream };

// A way, or why the name cannot be written: an errno value, or a reason of
// symlist's own, which comes once the file is open the way chosen (so that
// the system's reason for a file that cannot be opened comes first).
struct WayChoice {
  Way way = Way::kStream;
  int error = 0;
  std::string refusal;

  static WayChoice of(Way way) { return {way, 0, ""}; }
  static WayChoice failure(int error) { return {Way::kStream, error, ""}; }
  static WayChoice refused(Way way, std::string why) {
    return {way, 0, std::move(why)};
  }
  bool operator==(const WayChoice&) const = default;
};

// The way to write a name of which the system reported `sighting`, or why
// it cannot be written. Where no hidden file was tried (kNotTried), kReplace
// says that one could take the file's place: the name is no descriptor,
// reaches a regular file or none, and its folder would let a rename over
// it be done; the hidden file is then made, and the way chosen again with
// what that gave.
WayChoice chooseWay(const Sighting& sighting);

class ReplaceFile {
 public:
  // Prepares the new content of `name`; nothing of the old one changes until
  // commit(). Throws ReplaceFileError.
  explicit ReplaceFile(const std::string& name);
  // Without a commit(), leaves the file as it was where the way allows.
  ~ReplaceFile();

  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  // Room for `n` more bytes of content, at least: the caller writes there
  // and then claims what it wrote with wrote(). Throws ReplaceFileError.
  char* room(std::size_t n) {
    if (capacity_ - used_ < n) makeRoom(n);
    return buffer_.get() + used_;
  }
  // Adds the `n` bytes written at room() to the content.
  void wrote(std::size_t n) { used_ += n; }
  // Appends `bytes` to the content. Throws ReplaceFileError.
  void write(std::string_view bytes);

  // Makes the content ready to be put in place (see above). Throws
  // ReplaceFileError. Call once at most, before commit().
  void prepare();

  // Puts the whole content in place, after prepare() if it was not called.
  // Throws ReplaceFileError.
  void commit();

  // The file as it stands, opened for reading, or none when the content
  // replaces no file: a new one, a descriptor, a device or a FIFO. Throws
  // ReplaceFileError.
  UniqueFd openCurrent() const;

 private:
  // What the system reports of the file at `path`, which is no descriptor,
  // and of its folder; sets folder_ and base_, and `existing` to what
  // stands at the name.
  Sighting sight(const std::string& path, struct statx& existing);
  // Opens what is written in way_: `descriptor`'s open file, the file
  // itself, or (made already) the hidden file, given the mode, owner and
  // group of `existing`, when it exists.
  void openWritten(int descriptor, const struct statx& existing, bool exists);
  // Makes the hidden file, or returns the errno value that prevents it.
  int createHidden();
  // Writes what is buffered to the file, in every way but in place.
  void flush();
  // Flushes, or, in place, makes the buffer larger.
  void makeRoom(std::size_t n);
  void writeAll(std::string_view bytes);
  // The checks before an in-place write, and the space for it.
  void reserveInPlace();
  void writeInPlace();
  void renameHidden();
  // Removes the hidden file; returns 0 or the errno value of the failure.
  int dropHidden() noexcept;
  [[noreturn]] void fail(int errnoValue);
  [[noreturn]] void fail(const std::string& why);

  std::string name_;  // as the caller gave it
  XfszIgnored xfszIgnored_;
  Way way_ = Way::kStream;
  UniqueFd folder_;   // the folder of the file written (O_PATH)
  std::string base_;  // the file's name in it, links followed
  // The hidden file in it, watched while it exists.
  std::unique_ptr<HiddenFileWatch> hidden_;
  UniqueFd file_;  // what is written: the hidden file, the file itself, or
                   // a copy of the descriptor that the name reaches
  bool prepared_ = false;
  // The content not yet written; in place, all of it.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

#endif  // SYMLIST_FILES_REPLACE_FILE_H_
