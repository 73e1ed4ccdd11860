// Fuzzes the command line: any list of words either parses or raises
// CmdLineException; any other exception or a crash is a fault; and Boost's
// parser, given the words in the runs that keep the parse linear, makes of
// them what it makes of them all at once. The input is split into words at
// NUL bytes; its first byte picks the program title.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/cmd_line.h"
#include "oracles.h"
#include "parse_words.h"

namespace {

// Swallows the help text that some command lines print.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};
NullBuffer nullBuffer;
std::ostream nullStream(&nullBuffer);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::string title = data[0] % 2 ? "symlist" : "";
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  // Boost's own error texts take a '%' for a placeholder (CmdLine escapes
  // it).
  if (std::none_of(words.begin(), words.end(), [](const std::string& w) {
        return w.find('%') != std::string::npos;
      })) {
    const std::string whole = commandLineParsedInRuns(words, 0);
    if (commandLineParsedInRuns(words, 1) != whole ||
        commandLineParsedInRuns(words, 3) != whole) {
      std::abort();
    }
  }
  CmdLine cmdLine(nullStream);
  try {
    parseWords(cmdLine, words, title);
  } catch (const CmdLineException&) {
    return 0;
  }
  // A help request reads nothing else.
  if (cmdLine.help() &&
      (!cmdLine.outputFile().empty() || !cmdLine.symbolsFiles().empty() ||
       !cmdLine.listings().empty() || cmdLine.excludeEtfs() ||
       cmdLine.allowDupes() || !cmdLine.transform())) {
    std::abort();
  }
  return 0;
}
