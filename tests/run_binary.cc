/*
 * Runs a program as a child process under chosen limits, identity, environment and signals, and
 * gathers its two output streams and its status. runSymlist works in three stages: it builds a
 * command line by putting wrapper commands in front of the program, spawns that on fresh pipes,
 * then polls the pipes until both have closed before it reaps the child. runInMountNamespace takes
 * the same path with unshare as the program. canDropPrivileges and canMount tell a test beforehand
 * whether such wrappers work on this machine, and TempDir gives a run its folder.
 */
#include "run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace {

// Each prefix ends in '=', so only a variable of exactly that name matches: "http_proxy=x" is
// dropped, "http_proxy_old=x" is kept.
bool isDroppedVariable(const std::string& entry) {
  static const char* const kDropped[] = {"SYMLIST_LISTING_HOST=",
                                         "SYMLIST_SEC_CONTACT=",
                                         "SYMLIST_SEC_TICKERS=",
                                         "SYMLIST_SYMBOL_DIRECTORY=",
                                         "http_proxy=",
                                         "https_proxy=",
                                         "HTTP_PROXY=",
                                         "HTTPS_PROXY=",
                                         "all_proxy=",
                                         "ALL_PROXY=",
                                         "no_proxy=",
                                         "NO_PROXY=",
                                         "CURL_CA_BUNDLE=",
                                         "SSL_CERT_FILE=",
                                         "SSL_CERT_DIR="};
  for (const char* prefix : kDropped) {
    if (entry.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

RunResult runSymlist(const std::vector<std::string>& args,
                     const std::string& dir, const RunOptions& options) {
  // A shell sets the limits and becomes symlist, with the same argv[0].
  std::string setup;
  if (options.memoryLimitKb > 0) {
    setup += "ulimit -v " + std::to_string(options.memoryLimitKb) + " && ";
  }
  // 0 blocks is a limit that a test can ask for, so here a negative value means none, unlike the
  // memory limit above.
  if (options.fileSizeLimitBlocks >= 0) {
    setup +=
        "ulimit -f " + std::to_string(options.fileSizeLimitBlocks) + " && ";
  }
  if (!options.ignoredSignals.empty()) {
    // An ignored signal stays ignored across exec, so the shell's empty trap still holds in the
    // program that replaces it.
    setup += "trap ''";
    for (int signal : options.ignoredSignals) {
      setup.append(" ").append(std::to_string(signal));
    }
    setup += " && ";
  }

  if (!options.umask.empty()) setup += "umask " + options.umask + " && ";
  // Relies on the unshare wrapper added below: outside a mount namespace of its own, this would
  // cover the machine's /proc.
  if (options.hideProc) setup = "mount -t tmpfs none /proc && " + setup;
  std::vector<std::string> argStrings{options.program};
  if (!setup.empty() || !options.redirect.empty()) {
    // The program goes in as $0 and the arguments as $@, so the shell neither splits nor expands
    // them. setup and redirect are shell text and are interpreted.
    argStrings = {"/bin/sh", "-c",
                  setup + "exec \"$0\" \"$@\" " + options.redirect,
                  options.program};
  }
  if (options.processLimit >= 0) {
    argStrings.insert(
        argStrings.begin(),
        {"/usr/bin/prlimit", "--nproc=" + std::to_string(options.processLimit),
         "--"});
  }
  if (options.unprivileged && geteuid() == 0) {
    argStrings.insert(argStrings.begin(), kAsNobody.begin(), kAsNobody.end());
  }
  // Each wrapper goes in front of those before it, so unshare comes first, while still root, then
  // setpriv, prlimit, the shell and the program.
  if (options.hideProc) {
    argStrings.insert(argStrings.begin(), {"/usr/bin/unshare", "-m", "--"});
  }
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!isDroppedVariable(*e)) envStrings.emplace_back(*e);
  }
  // Added after the filter, so a test can set the very variables that were removed from the
  // inherited ones.
  for (const auto& [name, value] : options.env)
    envStrings.push_back(name + "=" + value);
  // These arrays point into the strings above, which must stay unchanged until the spawn.
  std::vector<char*> argv, envp;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  const bool outMade =
      options.stdoutSocket
          ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, outPipe) == 0
          : pipe(outPipe) == 0;
  if (!outMade || pipe(errPipe) != 0) throw std::runtime_error("pipe");
  int inPipe[2] = {-1, -1};
  if (options.stdinText) {
    if (pipe(inPipe) != 0) throw std::runtime_error("pipe");
    // Written before the child exists, so nothing drains the pipe yet and the text has to fit in
    // its buffer.
    const std::string& text = *options.stdinText;
    if (write(inPipe[1], text.data(), text.size()) !=
        static_cast<ssize_t>(text.size())) {
      throw std::runtime_error("stdin text longer than a pipe holds");
    }
    // With the write end closed before the spawn, the child reads end of file after the text.
    close(inPipe[1]);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (inPipe[0] >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_addclose(&actions, inPipe[0]);
  }
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  pid_t pid;
  int rc =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A write end left open here would keep the loop below from ever seeing end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (inPipe[0] >= 0) close(inPipe[0]);
  if (rc != 0) throw std::runtime_error(std::string("spawn: ") + strerror(rc));

  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(options.timeoutSeconds);
  // Signal 0 means none, so it counts as sent from the start.
  bool signalled = options.signal == 0;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
    }
    const bool waiting =
        !signalled && options.signalWhen != nullptr &&
        result.out.find(options.signalAfter) != std::string::npos;
    if (waiting && options.signalWhen()) {
      kill(pid, options.signal);
      signalled = true;
      if (options.afterSignal) options.afterSignal();
    }
    // The timeout wakes the loop even when the child is silent, so that the deadline is checked;
    // it is short while signalWhen has to be asked again.
    if (poll(fds, 2, waiting ? 2 : 200) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
        // The whole text so far is searched, so a marker split between two reads is still found.
        if (!signalled && options.signalWhen == nullptr &&
            result.out.find(options.signalAfter) != std::string::npos) {
          kill(pid, options.signal);
          signalled = true;
          if (options.afterSignal) options.afterSignal();
        }
      } else {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the other stream can be read on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A run killed at the deadline gives 128 + 9 = 137.
  result.status =
      WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

std::string asNobody() {
  std::string words;
  for (const std::string& word : kAsNobody) {
    words += (words.empty() ? "" : " ") + word;
  }
  return words;
}

bool canDropPrivileges() {
  if (geteuid() != 0) return true;
  // The user nobody must also reach the binary: a build in a folder of
  // mode 0700 cannot be run as nobody.
  static const bool possible =
      std::system(
          (asNobody() + " /usr/bin/test -x '" SYMLIST_BINARY "' 2>/dev/null")
              .c_str()) == 0;
  return possible;
}

bool canMount() {
  static const bool possible =
      geteuid() == 0 &&
      std::system("/usr/bin/unshare -m true 2>/dev/null") == 0;
  return possible;
}

RunResult runInMountNamespace(const std::string& script, const TempDir& dir) {
  // The first word after the script is what sh takes as $0, hence the binary's place.
  return runSymlist({"-m", "/bin/sh", "-c", script, SYMLIST_BINARY}, dir.path(),
                    {.program = "/usr/bin/unshare"});
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator gives the names in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir(Backing backing) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  if (backing == Backing::kMemory && access("/dev/shm", W_OK | X_OK) == 0) {
    base = "/dev/shm";
  }
  std::string pattern = (base / "symlist-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void makeChainOfLinks(const std::string& dir, int count) {
  std::string previous = "target";
  for (int i = 1; i <= count; ++i) {
    const std::string name = std::string("l").append(std::to_string(i));
    symlink(previous.c_str(), (dir + "/" + name).c_str());
    previous = name;
  }
}

std::string readFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<absent>";
  // In blocks, not a byte at a time: outputs of tens of megabytes are read
  // many times over.
  std::string text;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n <= 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // A failed open also leaves the stream in a failed state, so this one check covers it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}
