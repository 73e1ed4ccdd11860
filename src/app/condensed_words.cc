#include "app/condensed_words.h"

#include <exception>
#include <iterator>

namespace po = boost::program_options;

namespace {

// Never a word of the command line, which doubles every escape byte.
constexpr char kStandIn[] = "\x01w";

// True iff the long option `name` (a word without its "--") is
// --symbolsfile, or a prefix of it that names no other option.
bool namesFiles(const po::options_description& options,
                const std::string& name) {
  if (name.empty()) return false;
  if (name == "symbolsfile") return true;  // the usual spelling, at once
  try {
    const po::option_description* found =
        options.find_nothrow(name, /*approx=*/true);
    return found != nullptr && found->long_name() == "symbolsfile";
  } catch (const std::exception&) {
    return false;  // ambiguous: the parser says so
  }
}

// True iff `word` is a switch of `options`, by its long name ("--nyse", not
// shortened) or its short one ("-n"): an option that takes no value.
bool isSwitch(const po::options_description& options, const std::string& word) {
  const bool longName = word.size() > 2 && word.compare(0, 2, "--") == 0 &&
                        word.find('=') == std::string::npos;
  const bool shortName = word.size() == 2 && word[0] == '-' && word[1] != '-';
  if (!longName && !shortName) return false;
  const po::option_description* found =
      options.find_nothrow(longName ? word.substr(2) : word, /*approx=*/false);
  return found != nullptr && found->semantic()->max_tokens() == 0;
}

}  // namespace

CondensedWords::CondensedWords(std::vector<std::string>& words,
                               const po::options_description& options) {
  std::vector<std::string> condensed;
  condensed.reserve(words.size());
  for (std::size_t i = 0; i < words.size();) {
    std::size_t taken = 1;  // the words that give the file, if any
    const std::optional<std::string_view> file =
        fileOf(words, i, options, taken);
    if (file && (last_ != Last::kOther || lastIsSwitch_)) {
      if (last_ != Last::kInRun) {
        condensed.push_back(kStandIn + std::to_string(runs_.size()));
        runs_.emplace_back();
        last_ = Last::kInRun;
      }
      runs_.back().emplace_back(*file);
      equalSwitches_ = 0;
      lastIsSwitch_ = false;
      i += taken;
      continue;
    }
    const std::string& word = words[i];
    const bool switchWord =
        !file && dashes_ == Dashes::kNone && isSwitch(options, word);
    if (switchWord && equalSwitches_ >= 2 && condensed.back() == word) {
      ++i;
      continue;
    }
    if (switchWord && equalSwitches_ > 0 && condensed.back() == word) {
      ++equalSwitches_;
    } else {
      // The first of a run counts where the word before takes no value.
      equalSwitches_ = switchWord && (last_ != Last::kOther ||
                                      condensed.empty() || lastIsSwitch_)
                           ? 1
                           : 0;
    }
    lastIsSwitch_ = switchWord;
    if (word == "--" && dashes_ != Dashes::kEnded) {
      // Only where no option waits for a value is it sure to end them.
      dashes_ = last_ != Last::kOther || condensed.empty() || lastIsSwitch_
                    ? Dashes::kEnded
                    : Dashes::kMaybeEnded;
    }
    last_ = file ? Last::kFile : Last::kOther;
    for (const std::size_t end = i + taken; i < end; ++i) {
      condensed.push_back(std::move(words[i]));
    }
  }
  words = std::move(condensed);
}

bool CondensedWords::isStandIn(const std::string& value) {
  return value.compare(0, sizeof kStandIn - 1, kStandIn) == 0;
}

void CondensedWords::expand(const std::string& value,
                            std::vector<std::string>& out) {
  if (!isStandIn(value)) {
    out.push_back(value);
    return;
  }
  auto& run = runs_[std::stoul(value.substr(sizeof kStandIn - 1))];
  out.insert(out.end(), std::make_move_iterator(run.begin()),
             std::make_move_iterator(run.end()));
  run.clear();
}

std::optional<std::string_view> CondensedWords::fileOf(
    const std::vector<std::string>& words, std::size_t i,
    const po::options_description& options, std::size_t& taken) const {
  const std::string& word = words[i];
  if (dashes_ == Dashes::kEnded || word.empty() || word[0] != '-') {
    return word;
  }
  // After a "--" that may have ended the options, only plain words are
  // sure to be files.
  if (dashes_ != Dashes::kNone || word.size() <= 2 ||
      word.compare(0, 2, "--") != 0) {
    return std::nullopt;
  }
  const std::size_t equal = word.find('=');
  if (equal != std::string::npos) {
    if (equal + 1 < word.size() &&
        namesFiles(options, word.substr(2, equal - 2))) {
      return std::string_view(word).substr(equal + 1);
    }
    return std::nullopt;
  }
  if (i + 1 < words.size() && !words[i + 1].empty() &&
      words[i + 1][0] != '-' && namesFiles(options, word.substr(2))) {
    taken = 2;
    return words[i + 1];
  }
  return std::nullopt;
}
