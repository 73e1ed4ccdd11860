// End-to-end runs against real snapshots of NASDAQ's symbol directory
// (tests/data/symdir-2025-07-21, and symdir-2022-06-02 with its mutual fund
// list), served from 127.0.0.1: every exchange, each security type, each
// notation and every column, against the snapshot read plainly in the test
// (oracles.h).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "http_test_server.h"
#include "listings.h"
#include "oracles.h"
#include "run_binary.h"

namespace {

// The trailing slash matters, because file names are appended to this directly.
const std::string kSnapshot =
    SYMLIST_SOURCE_DIR "/tests/data/symdir-2025-07-21/";

// A row of the snapshot, read plainly once, with its type.
struct TypedRow {
  // Keyed by the column names of the file's header, such as "Exchange" or "Security Name"; at()
  // throws when a column is missing, which fails the test.
  DirectoryRow row;
  std::string type;
};

// Members are initialized in the order they are declared, so the two texts must stay above the
// rows parsed from them. The texts are kept as well, since the tests serve them over HTTP as they
// are.
struct Snapshot {
  std::string nasdaqListed = readFile(kSnapshot + "nasdaqlisted.txt");
  std::string otherListed = readFile(kSnapshot + "otherlisted.txt");
  std::vector<TypedRow> nasdaqRows = typed(nasdaqListed, false);
  std::vector<TypedRow> otherRows = typed(otherListed, true);

  // The type is worked out in its own statement before the row is moved. Inside the braces the
  // move would come first, and the type would be read from an emptied row.
  static std::vector<TypedRow> typed(const std::string& text, bool other) {
    std::vector<TypedRow> rows;
    for (DirectoryRow& row : directoryRowsPlainly(text)) {
      std::string type = securityTypePlainly(row, other);
      rows.push_back({std::move(row), std::move(type)});
    }
    return rows;
  }
};

// Read at the first call rather than at program start, so kSnapshot is already initialized, and
// shared by the tests that follow.
const Snapshot& snapshot() {
  static const Snapshot files;
  return files;
}

// Calls take(row, other, exchange) for each row that all six exchanges
// give, in the order of the output.
template <typename Take>
void forEachRow(Take take) {
  for (const TypedRow& row : snapshot().nasdaqRows) take(row, false, "NASDAQ");
  // One pass over the whole file for each exchange, so the rows come grouped by exchange in this
  // order and, within a group, in file order. The expected texts are compared byte for byte, and
  // the first row of a repeated symbol wins, so changing the order changes both.
  for (const auto& [code, name] :
       {std::pair{"A", "AMEX"}, {"N", "NYSE"}, {"P", "NYSE Arca"},
        {"Z", "Cboe BZX"}, {"V", "IEX"}}) {
    for (const TypedRow& row : snapshot().otherRows) {
      if (row.row.at("Exchange") == code) take(row, true, name);
    }
  }
}

// The output that all six exchanges give in `notation`, keeping the rows
// whose type is in `types`, each symbol once.
std::string expectedOutput(const std::string& notation,
                           const std::set<std::string>& types) {
  std::string out;
  std::set<std::string> written;
  forEachRow([&](const TypedRow& typed, bool other, const char*) {
    // The type is checked before the symbol is recorded, so a row that is filtered out does not
    // claim its symbol: a later row of a wanted type with the same symbol is still written.
    if (!types.count(typed.type)) return;
    const DirectoryRow& row = typed.row;
    const std::string symbol = directorySymbolPlainly(row, other, notation);
    // insert().second is true only the first time a symbol is seen. A space follows each symbol,
    // the last one too, so AAA, BBB, AAA gives "AAA BBB ".
    if (written.insert(symbol).second) out += symbol + " ";
  });
  return out;
}

// A csv field: quoted, its quotes doubled, when it holds any of ,"CR LF.
std::string csvField(const std::string& text) {
  // An empty field stays empty, without quotes. As an example of the other path, the text A "B", C
  // becomes "A ""B"", C" with its outer quotes.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The order here is the order of the fields passed to add() in EveryColumnOfEveryRow, which also
// uses this text, less its line end, as the value of --columns.
const std::string kAllColumnsHeader =
    "symbol,name,exchange,type,source,etf,market_category,financial_status,"
    "round_lot,listing_symbol,cqs_symbol,nasdaq_symbol,fund_family\n";

// Used where no type option is given. The types of the mutual fund list, such as fund or uit, are
// not here, as these cases do not ask for that list.
const std::set<std::string> kAllTypes = {
    "common", "preferred", "warrant", "right", "unit", "note", "etf", "other"};

TEST(SnapshotTest, TypesAndNotationsOfEveryExchange) {
  HttpTestServer server;
  server.serve(kNasdaqListedPath, {200, snapshot().nasdaqListed});
  server.serve(kOtherListedPath, {200, snapshot().otherListed});
  // Each case pairs command line options with the notation and types that the expected list is
  // built from. The case without options pins the defaults: dash notation and every type.
  // --excludeetfs must equal all the types but etf.
  static const struct {
    std::vector<std::string> options;
    std::string notation;
    std::set<std::string> types;
  } kCases[] = {
      {{"--types", "common"}, "dash", {"common"}},
      {{"--types", "common", "--rewrite", "cqs"}, "cqs", {"common"}},
      {{"--types", "preferred,warrant,right,unit,note,other"},
       "dash",
       {"preferred", "warrant", "right", "unit", "note", "other"}},
      {{}, "dash", kAllTypes},
      {{"--rewrite", "none"}, "none", kAllTypes},
      {{"--rewrite", "cqs"}, "cqs", kAllTypes},
      {{"--rewrite", "yahoo"}, "yahoo", kAllTypes},
      {{"--rewrite", "nasdaq", "--excludeetfs"},
       "nasdaq",
       {"common", "preferred", "warrant", "right", "unit", "note", "other"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"-nqa",  "--arca", "--cboe",
                                     "--iex", "-o",     "out.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    // A new folder for each case, so out.txt cannot be left over from the case before.
    TempDir dir;
    const RunResult run = runSymlist(
        args, dir.path(),
        {.env = {{"SYMLIST_SYMBOL_DIRECTORY", server.url() + "/SymDir"}}});
    EXPECT_EQ(run.out, kBanner + kProgressAll +
                           "Downloading NYSE Arca symbols...\n"
                           "Downloading Cboe BZX symbols...\n"
                           "Downloading IEX symbols...\n" +
                           created());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    const std::string want = expectedOutput(c.notation, c.types);
    // Guards the comparison below: if the snapshot were read as empty, an empty output would match
    // an empty expectation.
    EXPECT_GT(want.size(), 1000u);
    // EXPECT_TRUE on == instead of EXPECT_EQ, so that a failure prints the first 200 characters of
    // each list and not the whole of both.
    EXPECT_TRUE(readFile(dir.file("out.txt")) == want)
        << readFile(dir.file("out.txt")).substr(0, 200) << "\n"
        << want.substr(0, 200);
  }
}

// The quote service's notation differs from dash on the warrants, units
// and rights alone: 87 listings of the snapshot, as the README counts.
TEST(SnapshotTest, YahooDiffersFromDashOnEightySevenListings) {
  std::size_t rows = 0, differ = 0;
  // Rows are counted without dropping repeated symbols, so 11,546 is the number of listings, not
  // of distinct symbols.
  forEachRow([&](const TypedRow& typed, bool other, const char*) {
    ++rows;
    const std::string yahoo = directorySymbolPlainly(typed.row, other, "yahoo");
    if (yahoo != directorySymbolPlainly(typed.row, other, "dash")) {
      ++differ;
      // Checked only for rows where the two notations differ. Together with the exact total below,
      // this pins both how many listings differ and which types they may have.
      EXPECT_TRUE(typed.type == "warrant" || typed.type == "unit" ||
                  typed.type == "right")
          << yahoo;
    }
  });
  EXPECT_EQ(rows, 11546u);
  EXPECT_EQ(differ, 87u);
}

// Every row of the snapshot in csv: its symbol, its Security Name, its
// exchange and its type, read plainly.
TEST(SnapshotTest, CsvGivesEachRowsNameExchangeAndType) {
  HttpTestServer server;
  server.serve(kNasdaqListedPath, {200, snapshot().nasdaqListed});
  server.serve(kOtherListedPath, {200, snapshot().otherListed});
  std::string want = "symbol,name,exchange,type,source\n";
  std::set<std::string> written;
  std::size_t rows = 0;
  forEachRow([&](const TypedRow& typed, bool other, const char* exchange) {
    const std::string symbol = directorySymbolPlainly(typed.row, other, "dash");
    // A symbol seen before is skipped with its whole row, so name, exchange and type come from its
    // first listing in forEachRow's order.
    if (!written.insert(symbol).second) return;
    // The comma after the type leaves the source column empty: a row reads AAA,"Foo,
    // Inc.",NYSE,common, and then the line end.
    want += csvField(symbol) + "," + csvField(typed.row.at("Security Name")) +
            "," + exchange + "," + typed.type + ",\n";
    ++rows;
  });
  EXPECT_GT(rows, 11000u);
  TempDir dir;
  const RunResult run = runSymlist(
      {"-nqa", "--arca", "--cboe", "--iex", "--format", "csv", "-o",
       "out.csv"},
      dir.path(),
      {.env = {{"SYMLIST_SYMBOL_DIRECTORY", server.url() + "/SymDir"}}});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  const std::string got = readFile(dir.file("out.csv"));
  EXPECT_TRUE(got == want) << got.substr(0, 300) << "\n" << want.substr(0, 300);
}

// Every column of each row of a snapshot, all six exchanges and the mutual
// fund list where the snapshot has it, each row kept (-d): csv's whole text
// against the snapshot read plainly, and the counts of each type, financial
// status, market category and fund type code, as the README gives them.
TEST(SnapshotTest, EveryColumnOfEveryRow) {
  using Counts = std::map<std::string, std::size_t>;
  // The maps are compared whole, so a type or status that does not occur must be left out, not
  // listed as 0. The numbers can be cross-checked: the seven types of 2025 add up to 11,546, the
  // listings counted in the test above, and its statuses and its categories both add up to 4,965.
  // In 2022, codes MS and MF make the 27,515 of type fund, and $S and $$ the 1,064 of
  // money-market.
  static const struct {
    const char* folder;
    // Whether the snapshot has mfundslist.txt; it decides both whether the file is served and
    // whether --funds is passed.
    bool funds;
    Counts want;
  } kSnapshots[] = {
      {"symdir-2025-07-21",
       false,
       {{"type common", 5899},
        {"type etf", 4344},
        {"type note", 184},
        {"type preferred", 497},
        {"type right", 65},
        {"type unit", 146},
        {"type warrant", 411},
        {"status normal", 4566},
        {"status deficient", 339},
        {"status delinquent", 45},
        {"status deficient+delinquent", 15},
        {"category Global Select", 1486},
        {"category Global", 1814},
        {"category Capital", 1665}}},
      {"symdir-2022-06-02",
       true,
       {{"type common", 6767},
        {"type etf", 2863},
        {"type note", 188},
        {"type preferred", 587},
        {"type right", 70},
        {"type unit", 667},
        {"type warrant", 1012},
        {"type fund", 27515},
        {"type money-market", 1064},
        {"type uit", 5412},
        {"type other", 1041},
        {"status normal", 5387},
        {"status deficient", 242},
        {"status delinquent", 41},
        {"status deficient+delinquent", 13},
        {"category Global Select", 1773},
        {"category Global", 1729},
        {"category Capital", 2181},
        {"code MS", 19797},
        {"code MF", 7718},
        {"code US", 5412},
        {"code CT", 828},
        {"code $S", 669},
        {"code $$", 395},
        {"code AN", 99},
        {"code AP", 57},
        {"code MA", 52},
        {"code EM", 3},
        {"code DD", 2}}},
  };
  const std::map<std::string, std::string> kCategories = {
      {"Q", "Global Select"}, {"G", "Global"}, {"S", "Capital"}};
  const std::map<std::string, std::string> kStatuses = {
      {"N", "normal"},
      {"D", "deficient"},
      {"E", "delinquent"},
      {"Q", "bankrupt"},
      {"G", "deficient+bankrupt"},
      {"H", "deficient+delinquent"},
      {"J", "delinquent+bankrupt"},
      {"K", "deficient+delinquent+bankrupt"}};
  // A code without a word is returned unchanged, an empty one included, so an unexpected code
  // shows up in the expected text and in the counts instead of vanishing.
  const auto word = [](const std::map<std::string, std::string>& words,
                       const std::string& code) {
    const auto found = words.find(code);
    return found == words.end() ? code : found->second;
  };
  // Y and N become true and false; another value, such as an empty one, passes through as it is.
  const auto flag = [](const std::string& etf) {
    return etf == "Y" ? "true" : etf == "N" ? "false" : etf;
  };
  for (const auto& snap : kSnapshots) {
    SCOPED_TRACE(snap.folder);
    const std::string folder =
        SYMLIST_SOURCE_DIR "/tests/data/" + std::string(snap.folder) + "/";
    // One server for each snapshot, since both use the same paths for different files.
    HttpTestServer server;
    std::map<std::string, std::string> files;
    for (const char* name :
         {"nasdaqlisted.txt", "otherlisted.txt", "mfundslist.txt"}) {
      if (std::string(name) == "mfundslist.txt" && !snap.funds) continue;
      files[name] = readFile(folder + name);
      server.serve("/SymDir/" + std::string(name), {200, files[name]});
    }
    std::string want = kAllColumnsHeader;
    Counts counts;
    // Takes the 13 fields of a row in the order of kAllColumnsHeader. Index 3 is the type, 6 the
    // market category and 7 the financial status; an empty category or status, as on rows from the
    // other exchanges and funds, is not counted.
    const auto add = [&](std::vector<std::string> fields) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        want += (i ? "," : "") + csvField(fields[i]);
      }
      want += "\n";
      ++counts["type " + fields[3]];
      if (!fields[7].empty()) ++counts["status " + fields[7]];
      if (!fields[6].empty()) ++counts["category " + fields[6]];
    };
    for (const DirectoryRow& row :
         directoryRowsPlainly(files["nasdaqlisted.txt"])) {
      const std::string& symbol = row.at("Symbol");
      // The listing symbol and the NASDAQ symbol are both the file's plain Symbol; only the first
      // column is rewritten to dash notation.
      add({directorySymbolPlainly(row, false, "dash"), row.at("Security Name"),
           "NASDAQ", securityTypePlainly(row, false), "", flag(row.at("ETF")),
           word(kCategories, row.at("Market Category")),
           word(kStatuses, row.at("Financial Status")),
           row.at("Round Lot Size"), symbol, "", symbol, ""});
    }
    const std::vector<DirectoryRow> others =
        directoryRowsPlainly(files["otherlisted.txt"]);
    for (const auto& [code, name] : {std::pair{"A", "AMEX"},
                                     {"N", "NYSE"},
                                     {"P", "NYSE Arca"},
                                     {"Z", "Cboe BZX"},
                                     {"V", "IEX"}}) {
      for (const DirectoryRow& row : others) {
        // Filtering inside the loop over exchanges groups the rows by exchange, in the same order
        // as forEachRow.
        if (row.at("Exchange") != code) continue;
        add({directorySymbolPlainly(row, true, "dash"), row.at("Security Name"),
             name, securityTypePlainly(row, true), "", flag(row.at("ETF")), "",
             "", row.at("Round Lot Size"), row.at("ACT Symbol"),
             row.at("CQS Symbol"), row.at("NASDAQ Symbol"), ""});
      }
    }
    // With -d a repeated symbol keeps its rows, which is why this test has no set of symbols
    // already written.
    std::vector<std::string> args = {
        "-d",
        "-nqa",
        "--arca",
        "--cboe",
        "--iex",
        "--format",
        "csv",
        "--columns",
        kAllColumnsHeader.substr(0, kAllColumnsHeader.size() - 1),
        "-o",
        "out.csv"};
    if (snap.funds) {
      args.push_back("--funds");
      // Funds come after the listings, with no exchange, and their symbol is used as it stands in
      // both symbol columns. The raw type code is counted here because the output holds only the
      // type derived from it.
      for (const DirectoryRow& row :
           directoryRowsPlainly(files["mfundslist.txt"])) {
        ++counts["code " + row.at("Type")];
        add({row.at("Fund Symbol"), row.at("Fund Name"), "",
             fundTypePlainly(row), "", "", "", "", "", row.at("Fund Symbol"),
             "", "", row.at("Fund Family Name")});
      }
    }
    TempDir dir;
    const RunResult run = runSymlist(
        args, dir.path(),
        {.env = {{"SYMLIST_SYMBOL_DIRECTORY", server.url() + "/SymDir"}}});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    const std::string got = readFile(dir.file("out.csv"));
    EXPECT_TRUE(got == want) << got.substr(0, 300) << "\n"
                             << want.substr(0, 300);
    // These counts come from the plain reading, not from the run. The comparison above ties the
    // run's output to that reading, and this one ties the reading to fixed numbers.
    EXPECT_EQ(counts, snap.want);
  }
}

}  // namespace
