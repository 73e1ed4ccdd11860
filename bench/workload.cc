/*
 * Builds the benchmark inputs in memory as whole strings or vectors of symbols: quoted listings,
 * pipe-separated directory files, free-form symbols files, and two sets of long symbols to
 * compare. Each text generator makes its own Random from the seed it is given and appends row
 * after row to one reserved string. No state passes between calls, so they can run in any order.
 * Within a call the sequence of draws is the state: adding, dropping or moving one changes
 * everything generated after it.
 */
#include "workload.h"

#include <array>
#include <cstdio>
#include <random>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Gives 0 to n - 1; n must not be 0, since it is the divisor.
  std::size_t below(std::size_t n) { return engine_() % n; }
  char upper() { return static_cast<char>('A' + below(26)); }

 private:
  std::mt19937_64 engine_;
};

// The sizes of these tables are divisors in below(), so adding an entry changes the text that a
// given seed produces.
const std::array<const char*, 12> kWords = {
    "Acme",    "Global", "Northern", "Pacific", "Holdings", "Energy",
    "Capital", "Bio",    "Systems",  "Trust",   "United",   "Digital"};
const std::array<const char*, 6> kSuffixes = {"Inc.",  "Corp.", "Ltd.",
                                              "Group", "plc",   "Co."};
const std::array<const char*, 6> kSectors = {
    "Technology", "Finance",           "Health Care",
    "Energy",     "Consumer Services", "Capital Goods"};
const std::array<const char*, 6> kIndustries = {
    "Computer Software",    "Major Banks", "Biotechnology",
    "Oil & Gas Production", "Restaurants", "Industrial Machinery"};

// One to five capitals, each length equally likely, then a suffix on 8 in 100: kind 0 to 2 adds a
// slash and a letter, 3 to 5 a caret, 6 and 7 a colon. Short symbols repeat often, as a fifth of
// the draws share 26 one-letter values.
std::string symbol(Random& random) {
  std::string s;
  const std::size_t length = 1 + random.below(5);
  for (std::size_t i = 0; i < length; ++i) s += random.upper();
  const std::size_t kind = random.below(100);
  if (kind < 3) {
    s += '/';
    s += random.upper();
  } else if (kind < 6) {
    s += '^';
    s += random.upper();
  } else if (kind < 8) {
    s += ':';
    s += random.upper();
  }
  return s;
}

}  // namespace

std::string generateListing(std::size_t rows, std::uint64_t seed) {
  Random random(seed);
  std::string text;
  text.reserve((rows + 2) * 124);
  text +=
      "\"Name\",\"Symbol\",\"LastSale\",\"MarketCap\",\"IPOyear\",\"Sector\","
      "\"Industry\",\"Summary Quote\",\r\n";
  text +=
      "\"Listing\",\"Exchange\",\"as of\",\"today\",\"\",\"\",\"\",\"\",\r\n";
  char number[64];
  for (std::size_t row = 0; row < rows; ++row) {
    // Kept for the whole row because it appears twice, as the Symbol field and at the end of the
    // quote address.
    const std::string sym = symbol(random);
    text += '"';
    text += kWords[random.below(kWords.size())];
    text += ' ';
    text += kWords[random.below(kWords.size())];
    text += ' ';
    text += kSuffixes[random.below(kSuffixes.size())];
    text += "\",\"";
    text += sym;
    // The format closes the Symbol field and leaves the IPOyear field open for the branch below.
    // The longest result, with 400.99 and 900.99, is 23 characters, well within the buffer.
    std::snprintf(number, sizeof number, "\",\"%zu.%02zu\",\"$%zu.%02zuB\",\"",
                  1 + random.below(400), random.below(100),
                  1 + random.below(900), random.below(100));
    text += number;
    if (random.below(3) == 0) {
      text += "n/a";
    } else {
      // Years run from 1970 to 2024; about a third of the rows have n/a instead.
      text += std::to_string(1970 + random.below(55));
    }
    text += "\",\"";
    text += kSectors[random.below(kSectors.size())];
    text += "\",\"";
    text += kIndustries[random.below(kIndustries.size())];
    text += "\",\"https://quotes.example/";
    text += sym;
    text += "\",\r\n";
  }
  return text;
}

namespace {

std::string letters(Random& random) {
  std::string s;
  const std::size_t length = 1 + random.below(5);
  for (std::size_t i = 0; i < length; ++i) s += random.upper();
  return s;
}

std::string companyName(Random& random) {
  std::string name = kWords[random.below(kWords.size())];
  name += ' ';
  name += kWords[random.below(kWords.size())];
  name += ' ';
  name += kSuffixes[random.below(kSuffixes.size())];
  return name;
}

}  // namespace

std::string generateNasdaqListed(std::size_t rows, std::uint64_t seed) {
  Random random(seed);
  std::string text =
      "Symbol|Security Name|Market Category|Test Issue|Financial Status|"
      "Round Lot Size|ETF|NextShares\n";
  text.reserve((rows + 2) * 64);
  for (std::size_t row = 0; row < rows; ++row) {
    const bool etf = random.below(10) == 0;
    text += letters(random);
    text += '|';
    text += companyName(random);
    text += etf ? " ETF|" : " - Common Stock|";
    text += "QGS"[random.below(3)];
    text += "|N|";
    text += random.below(20) == 0 ? "DEHQ"[random.below(4)] : 'N';
    text += random.below(50) == 0 ? "|10|" : "|100|";
    text += etf ? 'Y' : 'N';
    text += "|N\n";
  }
  // Seven bars give the closing line the same eight columns as the header.
  return text + "File Creation Time: 0721202508:31|||||||\n";
}

std::string generateOtherListed(std::size_t rows, std::uint64_t seed) {
  Random random(seed);
  std::string text =
      "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|Round Lot Size|"
      "Test Issue|NASDAQ Symbol\n";
  text.reserve((rows + 2) * 72);
  for (std::size_t row = 0; row < rows; ++row) {
    const std::string root = letters(random);
    const bool etf = random.below(5) == 0;
    // A share class, a preferred of a series, or the root alone.
    std::string act = root, cqs = root, nasdaq = root;
    const std::size_t kind = random.below(100);
    if (kind < 5) {
      // With root ABC and series A, all three symbol columns read ABC.A.
      const char series = random.upper();
      act += '.';
      act += series;
      cqs = act;
      nasdaq = act;
    } else if (kind < 10) {
      // Here the three notations differ: root ABC and series A give ABC$A, ABCpA and ABC-A.
      const char series = random.upper();
      act += '$';
      act += series;
      cqs += 'p';
      cqs += series;
      nasdaq += '-';
      nasdaq += series;
    }
    text += act;
    text += '|';
    text += companyName(random);
    text += etf ? " ETF|" : " Common Stock|";
    text += "ANPZV"[random.below(5)];
    text += '|';
    text += cqs;
    text += etf ? "|Y|" : "|N|";
    text += "100|N|";
    text += nasdaq;
    text += '\n';
  }
  return text + "File Creation Time: 0721202508:31|||||||\n";
}

std::string generateSymbolsFile(std::size_t lines, std::uint64_t seed) {
  static const char* const kSeparators[] = {" ", ",", ";", "\t", ", "};
  Random random(seed);
  std::string text;
  // A line averages about 22 bytes: 15 letters, 4.8 of separators and the line end.
  text.reserve(lines * 24);
  for (std::size_t line = 0; line < lines; ++line) {
    // The parse benchmark counts five items a line, so this number and its kRows * 5 must change
    // together.
    for (int token = 0; token < 5; ++token) {
      if (token > 0) text += kSeparators[random.below(5)];
      const std::size_t length = 1 + random.below(5);
      for (std::size_t i = 0; i < length; ++i) {
        char c = random.upper();
        if (random.below(2)) c = static_cast<char>(c - 'A' + 'a');
        text += c;
      }
    }
    text += "\r\n";
  }
  return text;
}

// Returns 2^k distinct symbols of 16 * k bytes, all variants of one random base; k must stay below
// 32 for the shifts. With k = 15 that is 32,768 symbols of 240 bytes.
std::vector<std::string> craftedSymbols(int k) {
  const std::string base =
      randomSymbols(1, 16 * static_cast<std::size_t>(k), 11).front();
  std::vector<std::string> symbols;
  symbols.reserve(std::size_t{1} << k);
  for (std::uint32_t pick = 0; pick < (1u << k); ++pick) {
    std::string symbol = base;
    for (int block = 0; block < k; ++block) {
      // Each bit of pick decides whether one 16-byte block is altered, so no two picks give the
      // same symbol. Pick 5 (binary 101) changes blocks 0 and 2: bytes 7, 12 and 15, then 39, 44
      // and 47. The bit numbers below take each 8-byte word as little-endian.
      if ((pick >> block & 1) == 0) continue;
      symbol[16 * block + 7] ^= '\x80';      // bit 63 of the first word
      symbol[16 * block + 8 + 7] ^= '\x80';  // bit 63 of the second
      symbol[16 * block + 8 + 4] ^= '\x04';  // bit 34 of the second
    }
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

// Lower-case letters only, so no symbol contains a separator or line end. Repeats are not filtered
// out, though at 240 letters they are wildly improbable.
std::vector<std::string> randomSymbols(std::size_t count, std::size_t length,
                                       std::uint64_t seed) {
  Random random(seed);
  std::vector<std::string> symbols(count, std::string(length, ' '));
  for (std::string& symbol : symbols) {
    for (char& c : symbol) c = static_cast<char>('a' + random.below(26));
  }
  return symbols;
}
