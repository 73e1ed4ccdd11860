// Parses a command line given as strings, as a run parses argv.
#ifndef SYMLIST_TESTS_PARSE_WORDS_H_
#define SYMLIST_TESTS_PARSE_WORDS_H_

#include <string>
#include <vector>

#include "app/cmd_line.h"
#include "app/command_words.h"

// `words` as argv holds them.
inline std::vector<const char*> argvOf(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return argv;
}

// Parses `words` (the first normally the program as invoked) with
// `cmdLine`, the program's title being `title`.
inline void parseWords(CmdLine& cmdLine, const std::vector<std::string>& words,
                       const std::string& title = "symlist") {
  const std::vector<const char*> argv = argvOf(words);
  cmdLine.parse(CommandWords(argv, title, cmdLine.options()));
}

#endif  // SYMLIST_TESTS_PARSE_WORDS_H_
