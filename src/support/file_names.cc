#include "support/file_names.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// `path` with its folder made absolute and free of links, or empty.
std::string canonicalName(const std::string& path) {
  char* folder = realpath(directoryOf(path).c_str(), nullptr);
  if (folder == nullptr) return "";
  std::string name(folder);
  std::free(folder);
  return name + "/" + path.substr(path.find_last_of('/') + 1);
}

}  // namespace

bool namesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat infoA, infoB;
  const bool existsA = stat(a.c_str(), &infoA) == 0;
  const bool existsB = stat(b.c_str(), &infoB) == 0;
  if (existsA && existsB) {
    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  }
  if (existsA || existsB) return false;
  const std::string nameA = canonicalName(a);
  return !nameA.empty() && nameA == canonicalName(b);
}
