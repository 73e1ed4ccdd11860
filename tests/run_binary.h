// Runs the built symlist binary as a user would and captures what it prints.
#ifndef SYMLIST_TESTS_RUN_BINARY_H_
#define SYMLIST_TESTS_RUN_BINARY_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // the whole standard output
  std::string err;  // the whole standard error
};

// How to run symlist, beyond its arguments.
struct RunOptions {
  // Added to the test's own environment, from which every listing source and
  // proxy setting is removed.
  std::map<std::string, std::string> env = {};
  std::string program = SYMLIST_BINARY;  // run as argv[0]
  int timeoutSeconds = 180;              // then the run is killed
  long memoryLimitKb = 0;                // above 0: the address space limit
  long fileSizeLimitBlocks = -1;         // 0 and above: the file size limit in
                                         // 512-byte blocks
  std::vector<int> ignoredSignals = {};  // started with these ignored
  long processLimit = -1;  // 0 and above: the limit of processes and threads
  std::string umask = "";  // set when not empty, e.g. "027"
  bool hideProc = false;   // in a mount namespace with an empty /proc
  // As the user nobody (65534) when the tests run as root, so that folder
  // permissions count; see canDropPrivileges().
  bool unprivileged = false;
  // Shell redirections for the run, such as ">> log.txt"; what they take
  // away from the pipes is not in RunResult.
  std::string redirect = "";
  bool stdoutSocket = false;  // stdout is a socket instead of a pipe
  // When set, standard input is a pipe that holds this text and then ends
  // (at most 64 KiB); else the test's own standard input.
  std::optional<std::string> stdinText = std::nullopt;
  int signal = 0;  // sent once stdout holds `signalAfter`
  std::string signalAfter = "";
  // When set, the signal also waits until this returns true (asked every
  // few milliseconds).
  std::function<bool()> signalWhen = nullptr;
  // Called once the signal has been sent.
  std::function<void()> afterSignal = nullptr;
};

// The words that run what follows them as the user nobody (65534), and the
// same as one text for a shell script.
inline const std::vector<std::string> kAsNobody = {
    "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
    "--"};
std::string asNobody();

// True iff runs with `unprivileged` set can be made: as root, through
// setpriv, where the user nobody can reach and run the binary; as any other
// user, as that user.
bool canDropPrivileges();

// Runs symlist with `args` in directory `dir`.
RunResult runSymlist(const std::vector<std::string>& args,
                     const std::string& dir, const RunOptions& options = {});

// The names in directory `dir`, sorted, "." and ".." left out.
std::vector<std::string> listDir(const std::string& dir);

// A fresh empty directory that is removed with everything in it when the
// object goes away. By default it is in memory (/dev/shm, where that can be
// written), so that the syncs of a run cost nothing; on disk (TMPDIR, else
// /tmp) for a test that needs a sync to take its time.
class TempDir {
 public:
  enum class Backing { kMemory, kDisk };
  explicit TempDir(Backing backing = Backing::kMemory);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// True iff file systems can be mounted in a mount namespace of a run's own:
// as root, where unshare works.
bool canMount();

// Runs `script` with /bin/sh, as root in a mount namespace of its own, in
// `dir`, "$0" being symlist.
RunResult runInMountNamespace(const std::string& script, const TempDir& dir);

// Makes the symbolic links l1 to target, l2 to l1, ... up to l`count` in
// `dir`.
void makeChainOfLinks(const std::string& dir, int count);

// Reads a whole file; an absent file reads as the text "<absent>".
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// While it lives, `dir` takes no new file (mode 0555) while its `file` may
// be written (0666), so that symlist, run unprivileged, writes `file` in
// place; then `dir` has mode 0700 again.
class InPlaceFolder {
 public:
  InPlaceFolder(const TempDir& dir, const std::string& file);
  ~InPlaceFolder();
  InPlaceFolder(const InPlaceFolder&) = delete;
  InPlaceFolder& operator=(const InPlaceFolder&) = delete;

 private:
  std::string dir_;
};

#endif  // SYMLIST_TESTS_RUN_BINARY_H_
