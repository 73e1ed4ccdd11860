// What the operating system tells symlist about its own process.
#ifndef SYMLIST_SUPPORT_PROCESS_H_
#define SYMLIST_SUPPORT_PROCESS_H_

#include <string>
#include <vector>

// The words of the process command line, as the program received them; the
// first is the program as it was invoked. Empty if they cannot be read.
std::vector<std::string> processCommandWords();

// The running executable's file name without directory and extension, or an
// empty text if the executable cannot be found.
std::string programTitle();

// Returns `path` without its directory and without the extension of its file
// name (the last '.' and what follows, unless the name starts with it).
std::string fileTitle(const std::string& path);

#endif  // SYMLIST_SUPPORT_PROCESS_H_
