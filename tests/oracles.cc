#include "oracles.h"

#include <algorithm>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>
#include <boost/regex.hpp>
#include <set>

#include "app/option_table.h"
#include "app/word_runs.h"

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

namespace {

// The records of `text` as RFC 4180 reads them with `separator`: a field
// that starts with a quote runs to the quote that no second one follows
// (a doubled quote is one), and what follows it up to the separator is
// added as it stands; a quote elsewhere is a byte; a record ends at an LF
// that no quote holds; a CR right before such an LF, or at the very end,
// belongs to the line end; a line with nothing on it is no record.
std::vector<std::vector<std::string>> recordsOf(const std::string& text,
                                                char separator) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, fieldStart = true, content = false;
  const auto endRecord = [&] {
    if (content) {
      record.push_back(field);
      records.push_back(record);
    }
    record.clear();
    field.clear();
    fieldStart = true;
    content = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool last = i + 1 == text.size();
    if (quoted) {
      if (c == '"' && !last && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
      content = true;
    } else if (c == separator) {
      record.push_back(field);
      field.clear();
      fieldStart = true;
      content = true;
    } else if (c == '\n') {
      endRecord();
    } else if (c == '\r' && (last || text[i + 1] == '\n')) {
      content = content || last;  // a lone CR at the end still ends a row
    } else {
      field += c;
      fieldStart = false;
      content = true;
    }
  }
  if (quoted) content = true;
  endRecord();
  return records;
}

bool namesSymbolColumnPlainly(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return name == "symbol" || name == "ticker";
}

// The separator of the table whose header is the first line of `text`, if
// it is one.
std::optional<char> tableSeparatorPlainly(const std::string& text,
                                          std::size_t limit) {
  const std::size_t lf = text.find('\n');
  if (lf == std::string::npos ? text.size() >= limit : lf + 1 > limit) {
    return std::nullopt;
  }
  std::string first = text.substr(0, lf);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  for (char separator : {',', ';'}) {
    const auto records = recordsOf(first + "\n", separator);
    if (records.empty()) continue;
    for (const std::string& name : records[0]) {
      if (namesSymbolColumnPlainly(name)) return separator;
    }
  }
  return std::nullopt;
}

std::string withoutMark(const std::string& text) {
  return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

}  // namespace

SymbolsFileKind symbolsFileKindPlainly(const std::string& whole,
                                       std::size_t limit) {
  const std::string text = withoutMark(whole);
  for (const char* start : {"PK\x03\x04", "\xD0\xCF\x11\xE0", "%PDF-"}) {
    if (text.rfind(start, 0) == 0) return SymbolsFileKind::kDocument;
  }
  if (text.rfind("[\n{", 0) == 0 || text.rfind("[\n]", 0) == 0 ||
      text.rfind("[\r\n{", 0) == 0 || text.rfind("[\r\n]", 0) == 0) {
    return SymbolsFileKind::kJson;
  }
  return tableSeparatorPlainly(text, limit) ? SymbolsFileKind::kTable
                                            : SymbolsFileKind::kWords;
}

std::vector<std::string> readSymbolsPlainly(const std::string& whole,
                                            bool unique, std::size_t limit,
                                            bool hashComments) {
  std::vector<std::string> symbols;
  std::set<std::string> seen;
  const auto keep = [&](const std::string& token) {
    if (unique) {
      std::string lower = token;
      for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      if (!seen.insert(lower).second) return;
    }
    symbols.push_back(token);
  };
  const std::string text = withoutMark(whole);
  if (const std::optional<char> separator =
          tableSeparatorPlainly(text, limit)) {
    const auto records = recordsOf(text, *separator);
    std::size_t column = 0;
    while (!namesSymbolColumnPlainly(records[0][column])) ++column;
    for (std::size_t r = 1; r < records.size(); ++r) {
      if (column < records[r].size() && !records[r][column].empty()) {
        keep(records[r][column]);
      }
    }
    return symbols;
  }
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
    if (hashComments) {
      for (std::size_t at = 1; at < line.size(); ++at) {
        if (line[at] == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
          line.resize(at);
          break;
        }
      }
    }
    for (std::size_t at = 0;
         (at = line.find_first_not_of(",; \t", at)) != std::string::npos;) {
      const std::size_t stop =
          std::min(line.find_first_of(",; \t", at), line.size());
      keep(line.substr(at, stop - at));
      at = stop;
    }
  }
  return symbols;
}

namespace {

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

namespace {

const std::vector<std::string> kOtherColumns = {
    "ACT Symbol", "Security Name",  "Exchange",   "CQS Symbol",
    "ETF",        "Round Lot Size", "Test Issue", "NASDAQ Symbol"};
const std::vector<std::string> kNasdaqColumns = {
    "Symbol",     "Security Name",    "Market Category",
    "Test Issue", "Financial Status", "Round Lot Size",
    "ETF",        "NextShares"};

const std::vector<std::string> kFundsColumns = {
    "Fund Symbol", "Fund Name", "Fund Family Name",
    "Type",        "Category",  "Pricing Agent"};

// The rows of the directory file `text` that are no test issue nor test
// fund, each a map from column name to value. With `columns`, returns false
// unless the file is in the directory's shape: a header that names them
// all, rows as wide as the header, and a footer that is the last non-empty
// line and the only one; without, takes that shape as given.
bool rowsOf(const std::string& text, const std::vector<std::string>* columns,
            std::vector<DirectoryRow>& rows) {
  std::vector<std::string> lines = splitAt(text, '\n');
  if (lines.back().empty()) lines.pop_back();  // the last line end
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  if (lines.empty()) return false;
  const std::vector<std::string> header = splitAt(lines[0], '|');
  if (columns != nullptr) {
    for (const std::string& name : *columns) {
      if (std::find(header.begin(), header.end(), name) == header.end()) {
        return false;
      }
    }
  }
  std::size_t last = lines.size();
  while (last > 1 && lines[last - 1].empty()) --last;
  if (last <= 1 || lines[last - 1].rfind("File Creation Time:", 0) != 0) {
    return false;
  }
  for (std::size_t i = 1; i + 1 < last; ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line.rfind("File Creation Time:", 0) == 0) return false;
    const std::vector<std::string> fields = splitAt(line, '|');
    if (fields.size() != header.size()) return false;
    DirectoryRow row;
    for (std::size_t k = 0; k < header.size(); ++k) row[header[k]] = fields[k];
    // A test issue, or a test fund of the mutual fund list.
    const auto family = row.find("Fund Family Name");
    if (row["Test Issue"] == "Y" ||
        (family != row.end() && family->second == "NASDAQ Test Funds")) {
      continue;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

bool readDirectoryPlainly(const std::string& text, bool other, bool excludeEtfs,
                          DirectorySymbols& symbols) {
  std::vector<DirectoryRow> rows;
  if (!rowsOf(text, other ? &kOtherColumns : &kNasdaqColumns, rows)) {
    return false;
  }
  for (DirectoryRow& row : rows) {
    if (excludeEtfs && row["ETF"] == "Y") continue;
    std::string symbol = row[other ? "ACT Symbol" : "Symbol"];
    std::replace(symbol.begin(), symbol.end(), '.', '/');
    std::replace(symbol.begin(), symbol.end(), '$', '^');
    symbols[other ? row["Exchange"] : ""].push_back(symbol);
  }
  return true;
}

bool readFundsPlainly(const std::string& text) {
  std::vector<DirectoryRow> rows;
  return rowsOf(text, &kFundsColumns, rows);
}

std::vector<DirectoryRow> directoryRowsPlainly(const std::string& text) {
  std::vector<DirectoryRow> rows;
  rowsOf(text, nullptr, rows);
  return rows;
}

namespace {

// Whether `text` holds one of the |-separated `words` as a whole word of
// ASCII letters and digits, in any case.
bool holdsWord(const std::string& text, const std::string& words) {
  static std::map<std::string, boost::regex> patterns;
  auto found = patterns.find(words);
  if (found == patterns.end()) {
    found = patterns
                .emplace(words, boost::regex("(?<![A-Za-z0-9])(" + words +
                                                 ")(?![A-Za-z0-9])",
                                             boost::regex::icase))
                .first;
  }
  return boost::regex_search(text, found->second);
}

}  // namespace

std::string securityTypePlainly(const DirectoryRow& row, bool other) {
  if (row.at("ETF") == "Y") return "etf";
  const std::string& name = row.at("Security Name");
  if (other) {
    const std::string& symbol = row.at("NASDAQ Symbol");
    if (symbol.find('-') != std::string::npos) return "preferred";
    if (symbol.find('+') != std::string::npos) return "warrant";
    if (symbol.find('^') != std::string::npos) return "right";
    if (symbol.find('=') != std::string::npos) return "unit";
    if (symbol.find_first_of("#*%$!@~") != std::string::npos) return "other";
    if (holdsWord(name, "notes?|debentures?|etns?")) return "note";
    return "common";
  }
  const std::size_t dash = name.find(" - ");
  const std::string description =
      dash == std::string::npos ? name : name.substr(dash + 3);
  if (holdsWord(description, "preferred|preference|pfd")) return "preferred";
  if (holdsWord(description, "warrants?")) return "warrant";
  if (holdsWord(description, "rights?")) return "right";
  if (holdsWord(description, "notes?|debentures?|etns?")) return "note";
  const std::string& symbol = row.at("Symbol");
  if (symbol.size() == 5) {
    switch (symbol[4]) {
      case 'P':
      case 'O':
      case 'N':
      case 'M':
        return "preferred";
      case 'W':
        return "warrant";
      case 'R':
        return "right";
      case 'U':
        return "unit";
    }
  }
  return "common";
}

std::string fundTypePlainly(const DirectoryRow& row) {
  const std::string& code = row.at("Type");
  if (code == "MF" || code == "MS") return "fund";
  if (code == "$$" || code == "$S") return "money-market";
  if (code == "US") return "uit";
  return "other";
}

std::string directorySymbolPlainly(const DirectoryRow& row, bool other,
                                   const std::string& notation) {
  const std::string& main = row.at(other ? "ACT Symbol" : "Symbol");
  if (notation == "yahoo") {
    // The quote service's table, a pattern of the NASDAQ column each line.
    static const std::pair<boost::regex, const char*> kTable[] = {
        {boost::regex("([A-Z0-9]+)"), "$1"},
        {boost::regex("([A-Z0-9]+)\\.([A-Z])"), "$1-$2"},
        {boost::regex("([A-Z0-9]+)-"), "$1-P"},
        {boost::regex("([A-Z0-9]+)-([A-Z])"), "$1-P$2"},
        {boost::regex("([A-Z0-9]+)\\+"), "$1-WT"},
        {boost::regex("([A-Z0-9]+)\\+([A-Z])"), "$1-WT$2"},
        {boost::regex("([A-Z0-9]+)="), "$1-UN"},
        {boost::regex("([A-Z0-9]+)\\^"), "$1-RI"},
        {boost::regex("([A-Z0-9]+)#"), "$1-WI"},
        {boost::regex("([A-Z0-9]+)\\^#"), "$1-RIWI"},
    };
    const std::string& nasdaq = row.at(other ? "NASDAQ Symbol" : "Symbol");
    for (const auto& [pattern, form] : kTable) {
      if (boost::regex_match(nasdaq, pattern)) {
        return boost::regex_replace(nasdaq, pattern, form);
      }
    }
    return directorySymbolPlainly(row, other, "dash");
  }
  if (notation == "cqs") return other ? row.at("CQS Symbol") : main;
  if (notation == "nasdaq") return other ? row.at("NASDAQ Symbol") : main;
  std::string symbol = main;
  for (char& c : symbol) {
    if (c == '.') c = '/';
    if (c == '$') c = '^';
  }
  if (notation == "none") return symbol;
  for (const auto& [from, to] :
       {std::pair<char, const char*>{'/', "-"}, {'^', "-P"}, {':', "-P"}}) {
    const std::size_t at = symbol.find(from);
    if (at != std::string::npos) symbol.replace(at, 1, to);
  }
  return symbol;
}

std::vector<std::string> readListPlainly(const std::string& text) {
  std::vector<std::string> symbols;
  std::vector<std::string> lines = splitAt(text, '\n');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // Every line but the last ended with an LF.
    if (i + 1 < lines.size() && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    for (std::string& part : splitAt(line, ' ')) {
      if (!part.empty()) symbols.push_back(std::move(part));
    }
  }
  return symbols;
}

namespace po = boost::program_options;

const OptionTable& commandLineOptions() {
  static const OptionTable options("host");
  return options;
}

std::string commandLineParsedInRuns(const std::vector<std::string>& words,
                                    std::size_t length) {
  po::positional_options_description positional;
  positional.add("symbolsfile", -1);
  try {
    po::variables_map vm;
    if (length == 0) {
      po::store(po::command_line_parser(words)
                    .options(commandLineOptions().description())
                    .positional(positional)
                    .run(),
                vm);
    } else {
      po::store(parseInRuns(std::vector<std::string>(words),
                            commandLineOptions(), length),
                vm);
    }
    std::string stored;
    for (const auto& [name, value] : vm) {
      stored += name + "=";
      if (const auto* one = boost::any_cast<std::string>(&value.value())) {
        stored += "[" + *one + "]";
      } else if (const auto* many = boost::any_cast<std::vector<std::string>>(
                     &value.value())) {
        for (const std::string& v : *many) stored += "[" + v + "]";
      }
      stored += " ";
    }
    return stored;
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}
