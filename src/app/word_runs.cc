#include "app/word_runs.h"

#include <algorithm>
#include <boost/program_options/positional_options.hpp>
#include <exception>
#include <iterator>
#include <optional>

namespace po = boost::program_options;

namespace {

// What a word is to the parser, from where it stands.
enum class Next {
  kFresh,  // a word of its own: an option, or a positional file
  kValue,  // the value of the option before it
  kFiles,  // a file after the "--" that ended the options, as all the rest
};

// The option that `name` names as the parser looks it up, or null for
// none; also null where the lookup fails (an ambiguous prefix), since the
// parser stops there with an error, whatever follows.
const po::option_description* lookUp(const po::options_description& options,
                                     const std::string& name, bool prefix) {
  try {
    return options.find_nothrow(name, prefix);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool waitsForValue(const po::option_description* option) {
  return option != nullptr && option->semantic()->min_tokens() > 0;
}

// True iff the parser, meeting `word` afresh, takes it for a positional
// word: no long option (--x), no short one (-x), no "--".
bool positional(const std::string& word) {
  if (word.size() >= 3 && word[0] == '-' && word[1] == '-') return false;
  if (word.size() >= 2 && word[0] == '-' && word[1] != '-') return false;
  return word != "--";
}

// True iff the long option `name` (a word without its "--" and its value)
// names `filesOption`, as the parser looks it up.
bool namesFiles(const po::options_description& options,
                const std::string& filesOption, const std::string& name) {
  const po::option_description* option = lookUp(options, name, true);
  return option != nullptr && option->long_name() == filesOption;
}

// True iff words[i], met afresh, gives the parser a file of `filesOption`
// and nothing else: a positional word, --symbolsfile=FILE (a name that
// the parser shortens to it, a file that is not empty), or the pair
// --symbolsfile FILE of a positional word; `taken` is then the number of
// words that give it.
bool givesFile(const std::vector<std::string>& words, std::size_t i,
               const po::options_description& options,
               const std::string& filesOption, std::size_t& taken) {
  const std::string& word = words[i];
  taken = 1;
  if (positional(word)) return true;
  if (word.size() < 3 || word[0] != '-' || word[1] != '-') return false;
  const std::size_t equal = word.find('=');
  if (equal != std::string::npos) {
    return equal + 1 < word.size() &&
           namesFiles(options, filesOption, word.substr(2, equal - 2));
  }
  if (i + 1 < words.size() && positional(words[i + 1]) &&
      namesFiles(options, filesOption, word.substr(2))) {
    taken = 2;
    return true;
  }
  return false;
}

// The file that a word of a run of files gives (givesFile): none from the
// option of a pair.
std::optional<std::string> fileOf(std::string&& word) {
  if (positional(word)) return std::move(word);
  const std::size_t equal = word.find('=');
  if (equal == std::string::npos) return std::nullopt;
  return word.substr(equal + 1);
}

// What the word after `word` is, where `word` is `now`, as the parser's
// long, short and terminator forms read it.
Next after(const std::string& word, Next now,
           const po::options_description& options) {
  if (now != Next::kFresh) return now == Next::kFiles ? now : Next::kFresh;
  if (word == "--") return Next::kFiles;
  if (word.size() >= 3 && word[0] == '-' && word[1] == '-') {
    // --name=value holds its value (an empty one is refused at once).
    if (word.find('=') != std::string::npos) return Next::kFresh;
    return waitsForValue(lookUp(options, word.substr(2), true)) ? Next::kValue
                                                                : Next::kFresh;
  }
  if (word.size() >= 2 && word[0] == '-' && word[1] != '-') {
    // -abc: switches in a row; the first option that takes a value takes
    // the rest of the word, or the next word when nothing is left.
    for (std::size_t i = 1;; ++i) {
      const po::option_description* option =
          lookUp(options, std::string("-") + word[i], false);
      const bool rest = i + 1 < word.size();
      if (option != nullptr && option->semantic()->max_tokens() == 0 && rest) {
        continue;
      }
      return waitsForValue(option) && !rest ? Next::kValue : Next::kFresh;
    }
  }
  return Next::kFresh;
}

}  // namespace

std::vector<WordRun> wordRuns(const std::vector<std::string>& words,
                              const po::options_description& options,
                              const std::string& filesOption,
                              std::size_t length) {
  std::vector<WordRun> runs;
  Next next = Next::kFresh;
  for (std::size_t i = 0; i < words.size();) {
    const bool fresh = next == Next::kFresh;
    std::size_t taken = 1;
    const bool file = fresh && givesFile(words, i, options, filesOption, taken);
    if (runs.empty() || runs.back().files != file ||
        (!file && fresh && i - runs.back().start >= length)) {
      runs.push_back({i, file});
    }
    for (const std::size_t end = i + taken; i < end; ++i) {
      next = after(words[i], next, options);
    }
  }
  return runs;
}

void yieldToOlder(std::vector<std::string>& words,
                  const po::options_description& options,
                  const std::vector<std::string>& late) {
  if (late.empty()) return;
  Next next = Next::kFresh;
  for (std::string& word : words) {
    if (next == Next::kFresh && word.size() >= 3 && word[0] == '-' &&
        word[1] == '-') {
      const std::size_t equal = word.find('=');
      const std::string name = word.substr(2, equal - 2);
      const po::option_description* older = nullptr;
      bool whole = false, shortensLate = false, twoOlder = false;
      for (const auto& option : options.options()) {
        const std::string& candidate = option->long_name();
        if (candidate.compare(0, name.size(), name) != 0) continue;
        whole = whole || candidate == name;
        if (std::find(late.begin(), late.end(), candidate) != late.end()) {
          shortensLate = true;
        } else {
          twoOlder = twoOlder || older != nullptr;
          older = option.get();
        }
      }
      if (!name.empty() && !whole && shortensLate && older != nullptr &&
          !twoOlder) {
        word.replace(2, name.size(), older->long_name());
      }
    }
    next = after(word, next, options);
  }
}

bool namesAfresh(const std::vector<std::string>& words,
                 const po::options_description& options,
                 const std::string& name) {
  Next next = Next::kFresh;
  for (const std::string& word : words) {
    if (next == Next::kFiles) return false;
    if (next == Next::kFresh && word.size() >= 3 && word[0] == '-' &&
        word[1] == '-' && word.find('=') == std::string::npos) {
      const po::option_description* option =
          lookUp(options, word.substr(2), true);
      if (option != nullptr && option->long_name() == name) return true;
    }
    next = after(word, next, options);
  }
  return false;
}

po::parsed_options parseInRuns(std::vector<std::string>&& words,
                               const po::options_description& options,
                               const std::string& filesOption,
                               std::size_t length) {
  po::positional_options_description positional;
  positional.add(filesOption.c_str(), -1);
  po::parsed_options parsed(&options);
  // Appends the files of `values` to the files' option that ends `parsed`,
  // or to a new one.
  const auto addFiles = [&](std::vector<std::string>&& values) {
    if (parsed.options.empty() ||
        parsed.options.back().string_key != filesOption) {
      po::option files;
      files.string_key = filesOption;
      parsed.options.push_back(std::move(files));
    }
    po::option& files = parsed.options.back();
    files.value.insert(files.value.end(),
                       std::make_move_iterator(values.begin()),
                       std::make_move_iterator(values.end()));
  };
  const std::vector<WordRun> runs =
      wordRuns(words, options, filesOption, length);
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const auto begin =
        words.begin() + static_cast<std::ptrdiff_t>(runs[run].start);
    const auto end =
        run + 1 < runs.size()
            ? words.begin() + static_cast<std::ptrdiff_t>(runs[run + 1].start)
            : words.end();
    std::vector<std::string> part(std::make_move_iterator(begin),
                                  std::make_move_iterator(end));
    if (runs[run].files) {
      std::vector<std::string> files;
      for (std::string& word : part) {
        if (std::optional<std::string> file = fileOf(std::move(word))) {
          files.push_back(std::move(*file));
        }
      }
      addFiles(std::move(files));
      continue;
    }
    po::parsed_options got = po::command_line_parser(std::move(part))
                                 .options(options)
                                 .positional(positional)
                                 .run();
    parsed.m_options_prefix = got.m_options_prefix;
    for (po::option& option : got.options) {
      if (option.string_key == filesOption) {
        addFiles(std::move(option.value));
      } else {
        parsed.options.push_back(std::move(option));
      }
    }
  }
  return parsed;
}
