// Runs the built symlist binary as a user would and captures what it prints.
#ifndef SYMLIST_TESTS_RUN_BINARY_H_
#define SYMLIST_TESTS_RUN_BINARY_H_

#include <map>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // the whole standard output
  std::string err;  // the whole standard error
};

// Runs symlist with `args` in directory `dir`. The environment is the test's
// own without any listing host or proxy setting, plus `env`. A run that takes
// longer than `timeoutSeconds` is killed. A `memoryLimitKb` above zero
// limits its address space.
RunResult runSymlist(const std::vector<std::string>& args,
                     const std::string& dir,
                     const std::map<std::string, std::string>& env = {},
                     int timeoutSeconds = 180, long memoryLimitKb = 0);

// A fresh empty directory that is removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads a whole file; an absent file reads as the text "<absent>".
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

#endif  // SYMLIST_TESTS_RUN_BINARY_H_
