#include "oracles.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <set>

std::vector<std::string> scanListingWithRegex(const std::string& text) {
  // The row pattern is tried, anchored, at each line start in turn: the start
  // of the text and the byte after each LF that lies at or after the end of
  // the last row. (Boost's ^ would also accept CR, form feed and 0x85, and a
  // lookbehind does not see the byte before the search start.)
  static const boost::regex kRow("\"[^\"]*\",\"([^\"]*)\"");
  std::vector<std::string> symbols;
  int rows = 0;
  std::size_t lineStart = 0;
  boost::match_results<std::string::const_iterator> m;
  while (lineStart <= text.size()) {
    std::size_t searchFrom = lineStart;
    if (boost::regex_search(text.begin() + static_cast<long>(lineStart),
                            text.end(), m, kRow, boost::match_continuous)) {
      if (rows++ >= 2) symbols.push_back(m[1].str());
      searchFrom = static_cast<std::size_t>(m[0].second - text.begin());
    }
    const std::size_t lf = text.find('\n', searchFrom);
    if (lf == std::string::npos) break;
    lineStart = lf + 1;
  }
  return symbols;
}

std::vector<std::string> readSymbolsPlainly(const std::string& text,
                                            bool unique) {
  std::vector<std::string> symbols;
  std::set<std::string> seen;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    std::string line = text.substr(
        pos, lf == std::string::npos ? std::string::npos : lf - pos);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    pos = lf == std::string::npos ? text.size() : lf + 1;
    if (line.empty() || line[0] == '#' || line.rfind("//", 0) == 0) continue;
    for (std::size_t at = 0;
         (at = line.find_first_not_of(",; \t", at)) != std::string::npos;) {
      const std::size_t stop =
          std::min(line.find_first_of(",; \t", at), line.size());
      std::string token = line.substr(at, stop - at);
      at = stop;
      if (unique) {
        std::string lower = token;
        for (char& c : lower) {
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        if (!seen.insert(lower).second) continue;
      }
      symbols.push_back(token);
    }
  }
  return symbols;
}
