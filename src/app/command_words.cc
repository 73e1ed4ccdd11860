#include "app/command_words.h"

#include <algorithm>

#include "app/word_runs.h"

namespace {

// Boost.Program_options builds its error texts by replacing placeholders such
// as %option% with the user's words until none is left, so a word that holds
// a placeholder itself never ends. Words are parsed with '%' escaped, and the
// values and texts read back are unescaped. The escape byte is escaped too,
// so every word comes back exactly as given.
constexpr char kEscape = '\x01';

// Appends `word` to `out`, escaped.
void appendEscaped(std::string_view word, std::string& out) {
  for (char c : word) {
    if (c == '%') {
      out += kEscape;
      out += 'p';
    } else if (c == kEscape) {
      out += kEscape;
      out += kEscape;
    } else {
      out += c;
    }
  }
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// True iff `word` holds `title`, ignoring ASCII letter case.
bool holdsNoCase(std::string_view word, std::string_view title) {
  if (title.empty()) return true;
  return std::search(word.begin(), word.end(), title.begin(), title.end(),
                     [](char a, char b) {
                       return lowerAscii(a) == lowerAscii(b);
                     }) != word.end();
}

bool longOption(std::string_view word) {
  return word.size() >= 3 && word.starts_with("--");
}

// The name of the long option `word`: without its "--" and its "=value".
std::string_view longName(std::string_view word) {
  return word.substr(2, word.find('=') - 2);
}

}  // namespace

CommandWords::CommandWords(std::span<const char* const> words,
                           std::string_view title, const OptionTable& options)
    : words_(words), options_(options), ownName_(words.size()) {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (holdsNoCase(words_[i], title)) {
      ownName_ = i;
      break;
    }
  }
  static constexpr std::string_view kVersion = "--version";
  bool versionOpen = true;  // no "--" yet
  walk([&](std::string_view word, WordPlace place, const OptionRow* older) {
    if (word == "--") versionOpen = false;
    if (versionOpen && word.size() >= 3 && kVersion.starts_with(word)) {
      version_ = true;
    }
    if (place != WordPlace::kFresh || !longOption(word) ||
        word.find('=') != std::string_view::npos) {
      return;
    }
    const OptionRow* named =
        older != nullptr ? older : options_.findLong(longName(word)).row;
    if (named != nullptr && named->id == OptionId::kQuiet) quiet_ = true;
  });
}

template <typename Visit>
void CommandWords::walk(Visit visit) const {
  WordWalk walk(options_);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (i == ownName_) continue;
    const std::string_view word = words_[i];
    const WordPlace place = walk.place();
    const OptionRow* older = place == WordPlace::kFresh && longOption(word)
                                 ? options_.olderNamed(longName(word))
                                 : nullptr;
    visit(word, place, older);
    walk.step(word, older);
  }
}

std::vector<std::string> CommandWords::prepared() const {
  std::vector<std::string> words;
  words.reserve(words_.size());
  walk([&](std::string_view word, WordPlace, const OptionRow* older) {
    std::string& out = words.emplace_back();
    if (older != nullptr) {
      out.append("--").append(older->name);
      word.remove_prefix(2 + longName(word).size());
    }
    appendEscaped(word, out);
  });
  return words;
}

void unescapePercent(std::string& text) {
  if (text.find(kEscape) == std::string::npos) return;
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kEscape && i + 1 < text.size()) {
      plain += text[++i] == 'p' ? '%' : kEscape;
    } else {
      plain += text[i];
    }
  }
  text = std::move(plain);
}

std::string programTitle(std::string_view argv0) {
  std::string_view name = argv0.substr(argv0.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}
