#include "sources/type_rules.h"

#include <array>
#include <cstring>

namespace {

using Type = SecurityType;

// otherlisted.txt: the characters of NASDAQ's symbology suffixes, first
// rule first.
constexpr struct {
  const char* anyOf;
  Type type;
} kSuffixRules[] = {
    {"-", Type::kPreferred}, {"+", Type::kWarrant},     {"^", Type::kRight},
    {"=", Type::kUnit},      {"#*%$!@~", Type::kOther},
};

// The words of a security name, first rule first: a name holding words of
// two rules has the type of the earlier one.
constexpr struct {
  std::string_view word;
  Type type;
} kNameWords[] = {
    {"preferred", Type::kPreferred}, {"preference", Type::kPreferred},
    {"pfd", Type::kPreferred},       {"warrant", Type::kWarrant},
    {"warrants", Type::kWarrant},    {"right", Type::kRight},
    {"rights", Type::kRight},        {"note", Type::kNote},
    {"notes", Type::kNote},          {"debenture", Type::kNote},
    {"debentures", Type::kNote},     {"etn", Type::kNote},
    {"etns", Type::kNote},
};
constexpr std::size_t kNoRule = std::size(kNameWords);
// Words longer than this are no rule's: they are passed over unread.
constexpr std::size_t kLongestWord = [] {
  std::size_t longest = 0;
  for (const auto& rule : kNameWords) {
    if (rule.word.size() > longest) longest = rule.word.size();
  }
  return longest;
}();

// Whether a byte, in either case, starts a word of kNameWords: a word that
// starts otherwise is passed over unread, as most words of a name are.
constexpr std::array<bool, 256> kStartsAWord = [] {
  std::array<bool, 256> starts{};
  for (const auto& rule : kNameWords) {
    const auto first = static_cast<unsigned char>(rule.word[0]);
    starts[first] = true;
    starts[first - 32] = true;  // the upper case of a lower-case letter
  }
  return starts;
}();

// nasdaqlisted.txt: the fifth character of a five-character symbol.
constexpr struct {
  char fifth;
  Type type;
} kFifthCharacters[] = {
    {'P', Type::kPreferred}, {'O', Type::kPreferred}, {'N', Type::kPreferred},
    {'M', Type::kPreferred}, {'W', Type::kWarrant},   {'R', Type::kRight},
    {'U', Type::kUnit},
};

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// The first rule of kNameWords, among those of `type` when it is given,
// whose word `text` holds, or kNoRule.
std::size_t firstWordRule(std::string_view text,
                          std::optional<Type> type = std::nullopt) {
  std::size_t first = kNoRule;
  char lower[kLongestWord];
  for (std::size_t i = 0; i < text.size();) {
    if (!isWordByte(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && isWordByte(text[i])) ++i;
    const std::size_t length = i - start;
    if (length > kLongestWord ||
        !kStartsAWord[static_cast<unsigned char>(text[start])]) {
      continue;
    }
    for (std::size_t j = 0; j < length; ++j) {
      const char c = text[start + j];
      lower[j] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const std::string_view word(lower, length);
    for (std::size_t rule = 0; rule < first; ++rule) {
      if (kNameWords[rule].word == word &&
          (!type || kNameWords[rule].type == *type)) {
        first = rule;
        break;
      }
    }
  }
  return first;
}

}  // namespace

SecurityType nasdaqListedType(std::string_view symbol,
                              std::string_view securityName, bool etf) {
  if (etf) return Type::kEtf;
  const std::size_t dash = securityName.find(" - ");
  const std::string_view description = dash == std::string_view::npos
                                           ? securityName
                                           : securityName.substr(dash + 3);
  const std::size_t rule = firstWordRule(description);
  if (rule != kNoRule) return kNameWords[rule].type;
  if (symbol.size() == 5) {
    for (const auto& code : kFifthCharacters) {
      if (symbol[4] == code.fifth) return code.type;
    }
  }
  return Type::kCommon;
}

SecurityType otherListedType(std::string_view nasdaqSymbol,
                             std::string_view securityName, bool etf) {
  if (etf) return Type::kEtf;
  for (const auto& suffix : kSuffixRules) {
    if (nasdaqSymbol.find_first_of(suffix.anyOf) != std::string_view::npos) {
      return suffix.type;
    }
  }
  if (firstWordRule(securityName, Type::kNote) != kNoRule) return Type::kNote;
  return Type::kCommon;
}

SecurityType fundType(std::string_view code) {
  static constexpr struct {
    std::string_view code;
    Type type;
  } kFundTypes[] = {
      {"MF", Type::kFund},        {"MS", Type::kFund},
      {"$$", Type::kMoneyMarket}, {"$S", Type::kMoneyMarket},
      {"US", Type::kUit},
  };
  for (const auto& row : kFundTypes) {
    if (row.code == code) return row.type;
  }
  return Type::kOther;
}
