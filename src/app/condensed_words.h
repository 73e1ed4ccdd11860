// CondensedWords keeps the command line's parse linear in its words.
//
// Boost's parser takes the words off the front of a vector one at a time,
// moving all the words left each time: time quadratic in the words. So the
// words are condensed before it sees them:
//  - A run of words that name symbols files goes to it as its first word
//    and one stand-in for the rest. Such a word is a plain word (not
//    starting with '-'), --symbolsfile=FILE (or a prefix of the name), the
//    pair --symbolsfile FILE, or any word after a "--" that ends the
//    options. The parser takes a stand-in as it would have taken those
//    words: each gives its file to --symbolsfile, in order, whether as a
//    value or as a positional word. The first word of a run stays as it
//    is, since it may be the value of the option before it; a stand-in
//    follows a file word, which takes no value, so no other option can take
//    it. The values read back are expanded.
//  - Three or more equal switches in a row (-q -q -q) are two, where the
//    word before them takes no value: the second is an error, whatever
//    follows, and the first error is the same. Never after a "--", where a
//    word may be a file.
#ifndef SYMLIST_APP_CONDENSED_WORDS_H_
#define SYMLIST_APP_CONDENSED_WORDS_H_

#include <boost/program_options/options_description.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CondensedWords {
 public:
  // Replaces the runs in `words`, in which no word starts with the
  // stand-in's bytes (the command line escapes them); `options` tells which
  // long options name --symbolsfile.
  CondensedWords(std::vector<std::string>& words,
                 const boost::program_options::options_description& options);

  // True iff `value` is a stand-in.
  static bool isStandIn(const std::string& value);

  // Appends `value`, or the words that it stands for, to `out`. Each
  // stand-in is expanded once: its words are moved out.
  void expand(const std::string& value, std::vector<std::string>& out);

 private:
  // What the last word given to the parser was.
  enum class Last {
    kOther,  // no file word: it may wait for a value, unless a switch
    kFile,   // a file word, given as it is
    kInRun,  // a file word, in the last run
  };
  // Whether a "--" came, which ends the options where no option waits for
  // a value, and else may be a value.
  enum class Dashes { kNone, kMaybeEnded, kEnded };

  // The file that words[i] names, if it is a file word, and in `taken` how
  // many words give it.
  std::optional<std::string_view> fileOf(
      const std::vector<std::string>& words, std::size_t i,
      const boost::program_options::options_description& options,
      std::size_t& taken) const;

  Last last_ = Last::kOther;
  bool lastIsSwitch_ = false;  // the last word given takes no value
  // How many equal switches end the words given, where the word before
  // them takes no value: the first two are given, the rest dropped.
  std::size_t equalSwitches_ = 0;
  Dashes dashes_ = Dashes::kNone;
  // The words of each stand-in.
  std::vector<std::vector<std::string>> runs_;
};

#endif  // SYMLIST_APP_CONDENSED_WORDS_H_
