/*
 * Reads the command line and the executable's name from Linux's /proc; programTitle() passes the
 * target of the exe link through fileTitle().
 */
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

std::vector<std::string> processCommandWords() {
  // /proc/self/cmdline holds argv as NUL-terminated words, empty ones included.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)),
                  std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    // A last word without its NUL runs to the end of the text.
    if (end == std::string::npos) end = all.size();
    words.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return words;
}

std::string fileTitle(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::size_t dot = name.find_last_of('.');
  // "a.tar.gz" becomes "a.tar"; ".profile" stays, its only dot being at 0.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string programTitle() {
  std::error_code error;
  std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  return fileTitle(exe.string());
}
