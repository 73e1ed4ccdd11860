#include "app/word_runs.h"

#include <boost/program_options/positional_options.hpp>
#include <iterator>
#include <optional>

namespace po = boost::program_options;

namespace {

bool waitsForValue(const OptionRow* option) {
  return option != nullptr && option->kind != OptionKind::kSwitch;
}

// True iff `word` is a long option: --x, not "--" alone.
bool longOption(std::string_view word) {
  return word.size() >= 3 && word.starts_with("--");
}

// True iff the parser, meeting `word` afresh, takes it for a positional
// word: no long option (--x), no short one (-x), no "--".
bool positional(std::string_view word) {
  if (longOption(word)) return false;
  if (word.size() >= 2 && word[0] == '-' && word[1] != '-') return false;
  return word != "--";
}

// True iff the long option `name` (a word without its "--" and its value)
// names the files' option, as the parser looks it up.
bool namesFiles(const OptionTable& options, std::string_view name) {
  const OptionRow* option = options.findLong(name).row;
  return option != nullptr && option->id == OptionId::kSymbolsFile;
}

// True iff words[i], met afresh, gives the parser a file and nothing else:
// a positional word, --symbolsfile=FILE (a name that the parser shortens
// to it, a file that is not empty), or the pair --symbolsfile FILE of a
// positional word; `taken` is then the number of words that give it.
bool givesFile(const std::vector<std::string>& words, std::size_t i,
               const OptionTable& options, std::size_t& taken) {
  const std::string_view word = words[i];
  taken = 1;
  if (positional(word)) return true;
  if (!longOption(word)) return false;
  const std::size_t equal = word.find('=');
  if (equal != std::string_view::npos) {
    return equal + 1 < word.size() &&
           namesFiles(options, word.substr(2, equal - 2));
  }
  if (i + 1 < words.size() && positional(words[i + 1]) &&
      namesFiles(options, word.substr(2))) {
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

}  // namespace

void WordWalk::step(std::string_view word, const OptionRow* named) {
  if (place_ != WordPlace::kFresh) {
    if (place_ == WordPlace::kValue) place_ = WordPlace::kFresh;
    return;
  }
  if (word == "--") {
    place_ = WordPlace::kFiles;
    return;
  }
  if (longOption(word)) {
    // --name=value holds its value (an empty one is refused at once).
    if (word.find('=') != std::string_view::npos) return;
    if (named == nullptr) named = options_.findLong(word.substr(2)).row;
    if (waitsForValue(named)) {
      place_ = WordPlace::kValue;
    }
    return;
  }
  if (word.size() >= 2 && word[0] == '-' && word[1] != '-') {
    // -abc: switches in a row; the first option that takes a value takes
    // the rest of the word, or the next word when nothing is left.
    for (std::size_t i = 1;; ++i) {
      const OptionRow* option = options_.findShort(word[i]);
      const bool rest = i + 1 < word.size();
      if (option != nullptr && option->kind == OptionKind::kSwitch && rest) {
        continue;
      }
      if (waitsForValue(option) && !rest) place_ = WordPlace::kValue;
      return;
    }
  }
}

std::vector<WordRun> wordRuns(const std::vector<std::string>& words,
                              const OptionTable& options, std::size_t length) {
  std::vector<WordRun> runs;
  WordWalk walk(options);
  for (std::size_t i = 0; i < words.size();) {
    const bool fresh = walk.place() == WordPlace::kFresh;
    std::size_t taken = 1;
    const bool file = fresh && givesFile(words, i, options, taken);
    if (runs.empty() || runs.back().files != file ||
        (!file && fresh && i - runs.back().start >= length)) {
      runs.push_back({i, file});
    }
    for (const std::size_t end = i + taken; i < end; ++i) walk.step(words[i]);
  }
  return runs;
}

po::parsed_options parseInRuns(std::vector<std::string>&& words,
                               const OptionTable& options, std::size_t length) {
  const std::string& filesOption = options.row(OptionId::kSymbolsFile).name;
  po::positional_options_description positional;
  positional.add(filesOption.c_str(), -1);
  po::parsed_options parsed(&options.description());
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
  const std::vector<WordRun> runs = wordRuns(words, options, length);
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
                                 .options(options.description())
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
