// What a file name reaches: one of this process's open descriptors, or a
// path with its symbolic links followed; and whether two names reach the
// same file.
#ifndef SYMLIST_SUPPORT_FILE_NAMES_H_
#define SYMLIST_SUPPORT_FILE_NAMES_H_

#include <string>

// True iff the names `a` and `b` reach the same file: the same existing
// file (links followed), or, where neither exists yet, the same name in the
// same folder.
bool namesSameFile(const std::string& a, const std::string& b);

#endif  // SYMLIST_SUPPORT_FILE_NAMES_H_
