// End-to-end runs against a real snapshot of NASDAQ's symbol directory
// (tests/data/symdir-2025-07-21), served from 127.0.0.1: every exchange,
// each security type and each notation, against the snapshot read plainly
// in the test (oracles.h).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "http_test_server.h"
#include "listings.h"
#include "oracles.h"
#include "run_binary.h"

namespace {

const std::string kSnapshot =
    SYMLIST_SOURCE_DIR "/tests/data/symdir-2025-07-21/";

// A row of the snapshot, read plainly once, with its type.
struct TypedRow {
  DirectoryRow row;
  std::string type;
};

struct Snapshot {
  std::string nasdaqListed = readFile(kSnapshot + "nasdaqlisted.txt");
  std::string otherListed = readFile(kSnapshot + "otherlisted.txt");
  std::vector<TypedRow> nasdaqRows = typed(nasdaqListed, false);
  std::vector<TypedRow> otherRows = typed(otherListed, true);

  static std::vector<TypedRow> typed(const std::string& text, bool other) {
    std::vector<TypedRow> rows;
    for (DirectoryRow& row : directoryRowsPlainly(text)) {
      std::string type = securityTypePlainly(row, other);
      rows.push_back({std::move(row), std::move(type)});
    }
    return rows;
  }
};

const Snapshot& snapshot() {
  static const Snapshot files;
  return files;
}

// Calls take(row, other, exchange) for each row that all six exchanges
// give, in the order of the output.
template <typename Take>
void forEachRow(Take take) {
  for (const TypedRow& row : snapshot().nasdaqRows) take(row, false, "NASDAQ");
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
    if (!types.count(typed.type)) return;
    const DirectoryRow& row = typed.row;
    const std::string symbol = directorySymbolPlainly(row, other, notation);
    if (written.insert(symbol).second) out += symbol + " ";
  });
  return out;
}

// A csv field: quoted, its quotes doubled, when it holds any of ,"CR LF.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

const std::set<std::string> kAllTypes = {
    "common", "preferred", "warrant", "right", "unit", "note", "etf", "other"};

TEST(SnapshotTest, TypesAndNotationsOfEveryExchange) {
  HttpTestServer server;
  server.serve(kNasdaqListedPath, {200, snapshot().nasdaqListed});
  server.serve(kOtherListedPath, {200, snapshot().otherListed});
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
    EXPECT_GT(want.size(), 1000u);
    EXPECT_TRUE(readFile(dir.file("out.txt")) == want)
        << readFile(dir.file("out.txt")).substr(0, 200) << "\n"
        << want.substr(0, 200);
  }
}

// The quote service's notation differs from dash on the warrants, units
// and rights alone: 87 listings of the snapshot, as the README counts.
TEST(SnapshotTest, YahooDiffersFromDashOnEightySevenListings) {
  std::size_t rows = 0, differ = 0;
  forEachRow([&](const TypedRow& typed, bool other, const char*) {
    ++rows;
    const std::string yahoo = directorySymbolPlainly(typed.row, other, "yahoo");
    if (yahoo != directorySymbolPlainly(typed.row, other, "dash")) {
      ++differ;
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
    if (!written.insert(symbol).second) return;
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

}  // namespace
