// Keeps the command line's parse linear in its words, whatever their kind.
//
// Boost's parser takes the words off the front of a vector one at a time,
// moving all the words left each time: time quadratic in the words. So it
// is given the words in runs of a few dozen, each cut where the parser,
// taking all the words at once, would start afresh: before a word that is
// no option's value. Parsed run after run, in order, and stored at once,
// they give what the whole would, errors included: the parser stops at the
// first word that it refuses, which stands in the first run that holds one,
// and what it took from each run it would have taken from the whole.
//
// A word is an option's value where the word before it is an option that
// waits for one (-o, --output, --ou, -qo, --types): that option takes it,
// or refuses it when it names an option. After a "--" that ends the
// options, every word is a file: the rest is one run, which the parser
// takes at once. A word that starts afresh and gives the parser a file
// and nothing else (a positional word, "a.txt" or "-", --symbolsfile=FILE,
// the pair --symbolsfile FILE) goes to the files' option without it, in
// one option a row of such words, which stores as they would one by one (a
// shell glob of 100,000 files costs one lookup, not 100,000).
#ifndef SYMLIST_APP_WORD_RUNS_H_
#define SYMLIST_APP_WORD_RUNS_H_

#include <boost/program_options/parsers.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"

// Where a word stands for the parser, from the words before it.
enum class WordPlace {
  kFresh,  // a word of its own: an option, or a positional file
  kValue,  // the value of the option before it
  kFiles,  // a file after the "--" that ended the options, as all the rest
};

// Walks words as the parser meets them, one at a time: where each stands.
class WordWalk {
 public:
  explicit WordWalk(const OptionTable& options) : options_(options) {}

  // Where the next word stands.
  WordPlace place() const { return place_; }
  // Steps past `word`, as the parser's long, short and terminator forms
  // read it where it stands; a long option met afresh names `named` where
  // that is given (OptionTable::olderNamed), else what its name names.
  void step(std::string_view word, const OptionRow* named = nullptr);

 private:
  const OptionTable& options_;
  WordPlace place_ = WordPlace::kFresh;
};

// A run of words: [start, the next run's start), or to the end.
struct WordRun {
  std::size_t start;
  bool files;  // words that give files, and nothing else
  bool operator==(const WordRun&) const = default;
};

// The runs of `words`, in order, the files being those of
// OptionId::kSymbolsFile. A run for the parser holds at least `length`
// words, but the last before a run of files or the end.
std::vector<WordRun> wordRuns(const std::vector<std::string>& words,
                              const OptionTable& options,
                              std::size_t length = 32);

// What Boost's command-line parser makes of `words` with `options`, in its
// default style, every positional word a file: the same options, values
// and order, but the positional files in a row as one option of their
// values, or the same first error (a boost::program_options::error).
// Takes `words` apart.
boost::program_options::parsed_options parseInRuns(
    std::vector<std::string>&& words, const OptionTable& options,
    std::size_t length = 32);

#endif  // SYMLIST_APP_WORD_RUNS_H_
