// End to end: the quote service's notation (--rewrite yahoo) and the
// formats of the output (--format): csv and json rows with each symbol's
// name, exchange, type and source, their duplicates and failures, and
// --diff across a change of format. Every json output is read by Python's
// json module, a parser that refuses invalid UTF-8 and invalid JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_harness.h"
#include "listings.h"

namespace {

const std::map<std::string, Answer> kBothFiles = {
    {kNasdaqListedPath, {200, nasdaqListed()}},
    {kOtherListedPath, {200, otherListed()}}};

// One line a json object of the array in `path`, as Python re-encodes it
// (ASCII, members in their order); or why Python refused the file.
std::string parsedByPython(const TempDir& dir, const std::string& path) {
  static const char kScript[] =
      "import json, sys\n"
      "with open(sys.argv[1], encoding='utf-8', errors='strict') as f:\n"
      "    rows = json.load(f)\n"
      "assert isinstance(rows, list)\n"
      "for row in rows:\n"
      "    print(json.dumps(row))\n";
  const RunResult run = runSymlist({"-c", kScript, path}, dir.path(),
                                   {.program = "/usr/bin/python3"});
  if (run.status != 0) return "refused: " + run.err;
  return run.out;
}

// One line a row of the csv file `path`, as Python's csv module reads it
// in strict UTF-8 (each row's fields as a JSON list); or why it refused.
std::string csvParsedByPython(const TempDir& dir, const std::string& path) {
  static const char kScript[] =
      "import csv, json, sys\n"
      "with open(sys.argv[1], encoding='utf-8', errors='strict',\n"
      "          newline='') as f:\n"
      "    for row in csv.reader(f, strict=True):\n"
      "        print(json.dumps(row))\n";
  const RunResult run = runSymlist({"-c", kScript, path}, dir.path(),
                                   {.program = "/usr/bin/python3"});
  if (run.status != 0) return "refused: " + run.err;
  return run.out;
}

// A check that out.txt is json that Python reads as `want`.
std::function<void(const TempDir&)> pythonReads(std::string want) {
  return [want](const TempDir& dir) {
    EXPECT_EQ(parsedByPython(dir, dir.file("out.txt")), want);
  };
}

// The NASDAQ Symbol of each row gives its form: one row a line of the
// quote service's table, and rows without one, written in dash.
TEST(YahooTest, EachSuffixOfTheDirectory) {
  const std::string other = directoryFile(
      kOtherListedHeader,
      {
          "GE|General Electric|N|GE|N|100|N|GE",
          "BRK.B|Berkshire B|N|BRK.B|N|100|N|BRK.B",
          "AA$|Alcoa Preferred|N|AAp|N|100|N|AA-",
          "BAC$L|Bank of America Series L|N|BACpL|N|100|N|BAC-L",
          "ACHR.W|Archer Warrants|N|ACHR.WS|N|100|N|ACHR+",
          "NE.A|Noble Tranche 2 Warrants|N|NE.WS.A|N|100|N|NE+A",
          "AACT.U|Ares Units|N|AACT.U|N|100|N|AACT=",
          "CELG.R|Celgene Rights|N|CELGr|N|100|N|CELG^",
          "POST.V|Post when issued|N|POSTw|N|100|N|POST#",
          "NXG.V|NXG Rights when issued|N|NXGrw|N|100|N|NXG^#",
          // Called, when distributed, a class when issued: dash.
          "ABC.CL|ABC Called|N|ABC.CL|N|100|N|ABC*",
          "DEF.WD|DEF When Distributed|N|DEFw|N|100|N|DEF$",
          "GHI.A.V|GHI Class A when issued|N|GHI.Aw|N|100|N|GHI.A#",
          "JKL$A|JKL Preferred, no NASDAQ Symbol|N|JKLpA|N|100|N|",
      },
      "\n");
  runCase({.name = "every row of the table, and the rest",
           .args = {"-n", "--rewrite", "yahoo", "--lines", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = {{kOtherListedPath, {200, other}}},
           .wantOut = "Downloading NYSE symbols...\n" + created(),
           .wantOutput = "GE\nBRK-B\nAA-P\nBAC-PL\nACHR-WT\nNE-WTA\nAACT-UN\n"
                         "CELG-RI\nPOST-WI\nNXG-RIWI\nABC-CL\nDEF-WD\n"
                         "GHI-A/V\nJKL-PA\n"});
  // NASDAQ's own listings have no marks: as they stand.
  runCase({.name = "nasdaqlisted.txt",
           .args = {"-q", "--rewrite", "yahoo", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = kBothFiles,
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput = "AAPL GOOGL QQQ ACAHW ACAHU ACAHR "});
  runCase({.name = "a listing host",
           .args = {"-q", "--rewrite", "yahoo", "-o", "out.txt", "good.txt"},
           .files = {{"good.txt", "AAA\n"}},
           .answers = {{kNasdaqPath, {200, listing({"AAA"})}}},
           .wantOut = "Symbols downloading error\n",
           .wantErr = "symlist: --rewrite yahoo: a listing host's listings "
                      "carry the listing notation alone (SYMLIST_LISTING_HOST "
                      "is set)\n",
           .wantStatus = 1,
           .wantRequests = std::vector<std::string>{}});
}

// The symbol directory's rows of NASDAQ and AMEX with names that hold
// commas and quotes, then the file symbols: "NA", a byte that is no UTF-8,
// and AAPL, which the duplicate rule skips with its row.
const std::string kCsvDirectory =
    "symbol,name,exchange,type,source\n"
    "AAPL,Apple Inc. - Common Stock,NASDAQ,common,\n"
    "GOOGL,Alphabet Inc. - Class A Common Stock,NASDAQ,common,\n"
    "QQQ,\"Invesco QQQ Trust, Series 1\",NASDAQ,etf,\n"
    "ACAHW,\"Acme \"\"Growth\"\" & Co. (Warrant)\",NASDAQ,warrant,\n"
    "ACAHU,\"Acme \"\"Growth\"\" & Co. (Unit)\",NASDAQ,unit,\n"
    "ACAHR,\"Acme \"\"Growth\"\" & Co. (Right)\",NASDAQ,right,\n"
    "AA-P,\"Alcoa Corp., Preferred\",AMEX,preferred,\n"
    "IMO,\"Imperial Oil Ltd (\"\"IOL\"\") & Co\",AMEX,common,\n"
    "XYZ-R,\"XYZ Acquisition Corp, Rights\",AMEX,right,\n"
    "AETF,American Listed Fund ETF,AMEX,etf,\n"
    "NA,,,,mine.txt\n"
    "\xc2\x80X,,,,mine.txt\n"
    "TRUE,,,,\"b, c.txt\"\n";

// Python's csv module opens symlist's csv in strict UTF-8, whatever bytes
// the symbols hold.
TEST(FormatsTest, CsvThatEveryCsvReaderOpens) {
  runCase({.name = "bytes that are no UTF-8, quotes and line ends",
           .args = {"-d", "--format", "csv", "-o", "out.txt", "mine.txt"},
           .files = {{"mine.txt", "\x80X \xe9\"\xff\" caf\xc3\xa9\n"}},
           .check =
               [](const TempDir& dir) {
                 EXPECT_EQ(
                     csvParsedByPython(dir, dir.file("out.txt")),
                     "[\"symbol\", \"name\", \"exchange\", \"type\", "
                     "\"source\"]\n"
                     "[\"\\u0080X\", \"\", \"\", \"\", \"mine.txt\"]\n"
                     "[\"\\u00e9\\\"\\u00ff\\\"\", \"\", \"\", \"\", "
                     "\"mine.txt\"]\n"
                     "[\"caf\\u00e9\", \"\", \"\", \"\", \"mine.txt\"]\n");
               },
           .wantOut = created(),
           .wantOutput = "symbol,name,exchange,type,source\n"
                         "\xc2\x80X,,,,mine.txt\n"
                         "\"\xc3\xa9\"\"\xc3\xbf\"\"\",,,,mine.txt\n"
                         "caf\xc3\xa9,,,,mine.txt\n"});
}

TEST(FormatsTest, CsvRows) {
  const std::map<std::string, std::string> files = {
      {"mine.txt", "NA \x80X AAPL\n"}, {"b, c.txt", "TRUE NA\n"}};
  const Case kCases[] = {
      {.name = "the directory, then the files",
       .args = {"-qa", "--format", "csv", "-o", "out.txt", "mine.txt",
                "b, c.txt"},
       .files = files,
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .wantOut = "Downoading NASDAQ symbols...\n"
                  "Downloading AMEX symbols...\n" +
                  created(),
       .wantOutput = kCsvDirectory},
      {.name = "duplicates kept: each row stands",
       .args = {"-d", "-q", "--format=csv", "-o", "out.txt", "mine.txt",
                "b, c.txt"},
       .files = files,
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .wantOut = "Downoading NASDAQ symbols...\n" + created(),
       .wantOutput = kCsvDirectory.substr(0, kCsvDirectory.find("AA-P")) +
                     "NA,,,,mine.txt\n\xc2\x80X,,,,mine.txt\nAAPL,,,,mine.txt\n"
                     "TRUE,,,,\"b, c.txt\"\nNA,,,,\"b, c.txt\"\n"},
      {.name = "types and a notation",
       .args = {"-qa", "--types", "warrant,right", "--rewrite", "cqs",
                "--format", "csv", "-o", "out.txt"},
       .source = Source::kDirectory,
       .answers = kBothFiles,
       .wantOut = "Downoading NASDAQ symbols...\n"
                  "Downloading AMEX symbols...\n" +
                  created(),
       .wantOutput =
           "symbol,name,exchange,type,source\n"
           "ACAHW,\"Acme \"\"Growth\"\" & Co. (Warrant)\",NASDAQ,warrant,\n"
           "ACAHR,\"Acme \"\"Growth\"\" & Co. (Right)\",NASDAQ,right,\n"
           "XYZr,\"XYZ Acquisition Corp, Rights\",AMEX,right,\n"},
      // A listing host: the first field is the name; no type.
      {.name = "a listing host",
       .args = {"-qn", "--format", "csv", "-o", "out.txt"},
       .answers = {{kNasdaqPath,
                    {200,
                     "\"Name\",\"Symbol\"\r\n\"x\",\"y\"\r\n"
                     "\"Apple, Inc.\",\"AAPL\",\"1\"\r\n"
                     "\"Two\nLines\",\"BRK/B\"\r\n"
                     "\"\",\"\"\r\n"}},
                   {kNysePath, {200, listing({"GE"})}}},
       .wantOut = "Downoading NASDAQ symbols...\n"
                  "Downloading NYSE symbols...\n" +
                  created(),
       .wantOutput = "symbol,name,exchange,type,source\n"
                     "AAPL,\"Apple, Inc.\",NASDAQ,,\n"
                     "BRK-B,\"Two\nLines\",NASDAQ,,\n"
                     ",,NASDAQ,,\n"
                     "GE,GE Inc.,NYSE,,\n"},
  };
  for (const Case& c : kCases) runCase(c);
}

TEST(FormatsTest, JsonRows) {
  runCase({.name = "the directory, then the files",
           .args = {"-q", "--format", "json", "-o", "out.txt", "mine.txt"},
           .files = {{"mine.txt", "NA \xe9X\n\"q\"\\ \x01\x7f caf\xc3\xa9\n"}},
           .source = Source::kDirectory,
           .answers = kBothFiles,
           .check = pythonReads(
               "{\"symbol\": \"AAPL\", \"name\": \"Apple Inc. - Common "
               "Stock\", \"exchange\": \"NASDAQ\", \"type\": \"common\", "
               "\"source\": null}\n"
               "{\"symbol\": \"GOOGL\", \"name\": \"Alphabet Inc. - Class A "
               "Common Stock\", \"exchange\": \"NASDAQ\", \"type\": "
               "\"common\", \"source\": null}\n"
               "{\"symbol\": \"QQQ\", \"name\": \"Invesco QQQ Trust, Series "
               "1\", \"exchange\": \"NASDAQ\", \"type\": \"etf\", \"source\": "
               "null}\n"
               "{\"symbol\": \"ACAHW\", \"name\": \"Acme \\\"Growth\\\" & Co. "
               "(Warrant)\", \"exchange\": \"NASDAQ\", \"type\": "
               "\"warrant\", \"source\": null}\n"
               "{\"symbol\": \"ACAHU\", \"name\": \"Acme \\\"Growth\\\" & Co. "
               "(Unit)\", \"exchange\": \"NASDAQ\", \"type\": \"unit\", "
               "\"source\": null}\n"
               "{\"symbol\": \"ACAHR\", \"name\": \"Acme \\\"Growth\\\" & Co. "
               "(Right)\", \"exchange\": \"NASDAQ\", \"type\": \"right\", "
               "\"source\": null}\n"
               "{\"symbol\": \"NA\", \"name\": null, \"exchange\": null, "
               "\"type\": null, \"source\": \"mine.txt\"}\n"
               "{\"symbol\": \"\\u00e9X\", \"name\": null, \"exchange\": "
               "null, \"type\": null, \"source\": \"mine.txt\"}\n"
               "{\"symbol\": \"\\\"q\\\"\\\\\", \"name\": null, \"exchange\": "
               "null, \"type\": null, \"source\": \"mine.txt\"}\n"
               "{\"symbol\": \"\\u0001\\u007f\", \"name\": null, "
               "\"exchange\": null, \"type\": null, \"source\": "
               "\"mine.txt\"}\n"
               "{\"symbol\": \"caf\\u00e9\", \"name\": null, \"exchange\": "
               "null, \"type\": null, \"source\": \"mine.txt\"}\n"),
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput =
               "[\n"
               "{\"symbol\":\"AAPL\",\"name\":\"Apple Inc. - Common Stock\","
               "\"exchange\":\"NASDAQ\",\"type\":\"common\",\"source\":null},"
               "\n"
               "{\"symbol\":\"GOOGL\",\"name\":\"Alphabet Inc. - Class A "
               "Common Stock\",\"exchange\":\"NASDAQ\",\"type\":\"common\","
               "\"source\":null},\n"
               "{\"symbol\":\"QQQ\",\"name\":\"Invesco QQQ Trust, Series 1\","
               "\"exchange\":\"NASDAQ\",\"type\":\"etf\",\"source\":null},\n"
               "{\"symbol\":\"ACAHW\",\"name\":\"Acme \\\"Growth\\\" & Co. "
               "(Warrant)\",\"exchange\":\"NASDAQ\",\"type\":\"warrant\","
               "\"source\":null},\n"
               "{\"symbol\":\"ACAHU\",\"name\":\"Acme \\\"Growth\\\" & Co. "
               "(Unit)\",\"exchange\":\"NASDAQ\",\"type\":\"unit\","
               "\"source\":null},\n"
               "{\"symbol\":\"ACAHR\",\"name\":\"Acme \\\"Growth\\\" & Co. "
               "(Right)\",\"exchange\":\"NASDAQ\",\"type\":\"right\","
               "\"source\":null},\n"
               "{\"symbol\":\"NA\",\"name\":null,\"exchange\":null,"
               "\"type\":null,\"source\":\"mine.txt\"},\n"
               "{\"symbol\":\"\xc3\xa9X\",\"name\":null,\"exchange\":null,"
               "\"type\":null,\"source\":\"mine.txt\"},\n"
               "{\"symbol\":\"\\\"q\\\"\\\\\",\"name\":null,\"exchange\":null,"
               "\"type\":null,\"source\":\"mine.txt\"},\n"
               "{\"symbol\":\"\\u0001\x7f\",\"name\":null,\"exchange\":null,"
               "\"type\":null,\"source\":\"mine.txt\"},\n"
               "{\"symbol\":\"caf\xc3\xa9\",\"name\":null,\"exchange\":null,"
               "\"type\":null,\"source\":\"mine.txt\"}\n"
               "]\n"});
  // A listing host's names may hold any byte, an LF among them.
  runCase({.name = "a listing host, with -d",
           .args = {"-d", "-q", "--format", "json", "-o", "out.txt"},
           .answers = {{kNasdaqPath,
                        {200,
                         "\"Name\",\"Symbol\"\r\n\"x\",\"y\"\r\n"
                         "\"A\xff\nB\",\"BRK/B\"\r\n"
                         "\"Dup\",\"BRK/B\"\r\n"}}},
           .check = pythonReads(
               "{\"symbol\": \"BRK-B\", \"name\": \"A\\u00ff\\nB\", "
               "\"exchange\": \"NASDAQ\", \"type\": null, \"source\": null}\n"
               "{\"symbol\": \"BRK-B\", \"name\": \"Dup\", \"exchange\": "
               "\"NASDAQ\", \"type\": null, \"source\": null}\n"),
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput =
               "[\n"
               "{\"symbol\":\"BRK-B\",\"name\":\"A\xc3\xbf\\u000aB\","
               "\"exchange\":\"NASDAQ\",\"type\":null,\"source\":null},\n"
               "{\"symbol\":\"BRK-B\",\"name\":\"Dup\",\"exchange\":\"NASDAQ\","
               "\"type\":null,\"source\":null}\n"
               "]\n"});
}

// --diff reads the symbol column of whichever format the old output is
// in, and compares the new list as its own format reads back. The list:
// AAA and "B B" from a listing, then a byte that is no UTF-8 from a file.
// A list whose first symbol is "symbol", as --lines writes it, is also
// csv of the symbol column alone: the same list written again, in any
// format of lists, gives no changes, also quoted and in CR LF lines; a new
// run in csv or json reads it as csv. Each old text against each new
// format.
TEST(FormatsTest, ATextThatReadsBothWaysIsSettledByTheNewFormat) {
  const std::string plain = "symbol\nAAPL\nMSFT\n";
  const std::string quoted = "\"symbol\"\r\n\"AAPL\"\r\n\"MSFT\"\r\n";
  const char* const plainFile = "symbol AAPL\nMSFT\n";
  const char* const quotedFile = "\"symbol\" \"AAPL\"\n\"MSFT\"\n";
  const std::string csvOut =
      "symbol,name,exchange,type,source\nsymbol,,,,w.txt\nAAPL,,,,w.txt\n"
      "MSFT,,,,w.txt\n";
  const auto object = [](const char* symbol) {
    return std::string("{\"symbol\":\"") + symbol +
           "\",\"name\":null,\"exchange\":null,\"type\":null,\"source\":"
           "\"w.txt\"}";
  };
  const std::string jsonOut = "[\n" + object("symbol") + ",\n" +
                              object("AAPL") + ",\n" + object("MSFT") + "\n]\n";
  const struct {
    const char* name;
    std::string text;  // the old output
    const char* file;  // the new run's symbols file
    const char* format;
    std::string output;
    int added;
    std::string changes;
  } kCases[] = {
      {"lines again", plain, plainFile, "lines", plain, 0, ""},
      {"spaces after lines", plain, plainFile, "spaces", "symbol AAPL MSFT ", 0,
       ""},
      {"quoted, CR LF, lines again", quoted, quotedFile, "lines",
       "\"symbol\"\n\"AAPL\"\n\"MSFT\"\n", 0, ""},
      {"quoted, CR LF, spaces", quoted, quotedFile, "spaces",
       "\"symbol\" \"AAPL\" \"MSFT\" ", 0, ""},
      // csv and json read it as csv: its header is no symbol.
      {"csv after lines", plain, plainFile, "csv", csvOut, 1,
       "change,symbol,name,exchange,type,source\nadded,symbol,,,,w.txt\n"},
      {"json after lines", plain, plainFile, "json", jsonOut, 1,
       "[\n{\"change\":\"added\"," + object("symbol").substr(1) + "\n]\n"},
  };
  for (const auto& c : kCases) {
    runCase({.name = c.name,
             .args = {"--format", c.format, "-o", "out.txt", "--diff", "c.txt",
                      "w.txt"},
             .files = {{"w.txt", c.file}},
             .wantOut = "Creating output symbols file: out.txt\nChanges "
                        "written: " +
                        std::to_string(c.added) +
                        " added, 0 removed\nSymbols file generation "
                        "complete\n",
             .outputBefore = c.text,
             .wantOutput = c.output,
             .wantFiles = {{"c.txt", c.changes}}});
  }
}

// An empty symbol in csv of the symbol column alone is written "", not as
// an empty line that readers take for no row: the same list again gives
// no changes.
TEST(FormatsTest, AnEmptySymbolAloneIsWrittenQuoted) {
  const std::string csv = "symbol\nAAAA\n\"\"\nBBBB\n";
  for (const char* before : {"", "symbol\nAAAA\n\"\"\nBBBB\n"}) {
    const bool again = *before != '\0';
    runCase({.name = again ? "the same list again" : "a first run",
             .args = {"-q", "--format", "csv", "--columns", "symbol", "-o",
                      "out.txt", "--diff", "c.txt"},
             .answers = {{kNasdaqPath, {200, listing({"AAAA", "", "BBBB"})}}},
             .wantOut = std::string("Downoading NASDAQ symbols...\n"
                                    "Creating output symbols file: out.txt\n"
                                    "Changes written: ") +
                        (again ? "0" : "3") +
                        " added, 0 removed\nSymbols file generation complete\n",
             .outputBefore = before,
             .wantOutput = csv,
             .wantFiles = {
                 {"c.txt", again ? "change,symbol\n"
                                 : "change,symbol\nadded,AAAA\nadded,\nadded,"
                                   "BBBB\n"}}});
  }
}

TEST(FormatsTest, ChangesAcrossFormats) {
  const std::string csv =
      "symbol,name,exchange,type,source\nAAA,AAA Inc.,NASDAQ,,\n"
      "B B,B B Inc.,NASDAQ,,\n\xc3\xa9,,,,in.txt\n";
  const std::string json =
      "[\n{\"symbol\":\"AAA\",\"name\":\"AAA Inc.\",\"exchange\":\"NASDAQ\","
      "\"type\":null,\"source\":null},\n{\"symbol\":\"B B\",\"name\":\"B B "
      "Inc.\",\"exchange\":\"NASDAQ\",\"type\":null,\"source\":null},\n"
      "{\"symbol\":\"\xc3\xa9\",\"name\":null,\"exchange\":null,\"type\":null,"
      "\"source\":\"in.txt\"}\n]\n";
  const std::map<std::string, std::string> in = {{"in.txt", "\xe9\n"}};
  const std::map<std::string, Answer> answers = {
      {kNasdaqPath, {200, listing({"AAA", "B B"})}}};
  // A run in `format` over the old output `before`, and what it gives: the
  // output `after` and the changes `lines`, `added` and `removed` of them.
  const auto row = [&](const char* name, const std::string& format,
                       const std::string& before, const std::string& after,
                       int added, int removed, const std::string& lines) {
    return Case{.name = name,
                .args = {"-q", "--format", format, "-o", "out.txt", "--diff",
                         "c.txt", "in.txt"},
                .files = in,
                .answers = answers,
                .wantOut =
                    "Downoading NASDAQ symbols...\n"
                    "Creating output symbols file: out.txt\n"
                    "Changes written: " +
                    std::to_string(added) + " added, " +
                    std::to_string(removed) +
                    " removed\n"
                    "Symbols file generation complete\n",
                .outputBefore = before,
                .wantOutput = after,
                .wantFiles = {{"c.txt", lines}}};
  };
  const std::string spaces = "AAA B B \xe9 ";
  // In csv and json, the changes are rows of the output's columns after a
  // column "change"; none is the header alone, or an empty array.
  const std::string changesHeader = "change,symbol,name,exchange,type,source\n";
  const std::string noJsonChanges = "[\n\n]\n";
  const Case kCases[] = {
      row("csv, the same list again", "csv", csv, csv, 0, 0, changesHeader),
      row("json, the same list again", "json", json, json, 0, 0, noJsonChanges),
      row("csv after json: both write the byte as UTF-8", "csv", json, csv, 0,
          0, changesHeader),
      row("spaces after csv: the blank splits, the byte is no UTF-8", "spaces",
          csv, spaces, 2, 2, "+B\n+\xe9\n-B B\n-\xc3\xa9\n"),
      // An added symbol's row is the new list's; a removed one of a list
      // has no columns but its symbol, written as csv writes it.
      row("csv after spaces", "csv", spaces, csv, 2, 2,
          changesHeader +
              "added,B B,B B Inc.,NASDAQ,,\nadded,\xc3\xa9,,,,in.txt\n"
              "removed,B,,,,\nremoved,\xc3\xa9,,,,\n"),
      row("json after spaces", "json", spaces, json, 2, 2,
          "[\n{\"change\":\"added\",\"symbol\":\"B B\",\"name\":\"B B Inc.\","
          "\"exchange\":\"NASDAQ\",\"type\":null,\"source\":null},\n"
          "{\"change\":\"added\",\"symbol\":\"\xc3\xa9\",\"name\":null,"
          "\"exchange\":null,\"type\":null,\"source\":\"in.txt\"},\n"
          "{\"change\":\"removed\",\"symbol\":\"B\",\"name\":null,"
          "\"exchange\":null,\"type\":null,\"source\":null},\n"
          "{\"change\":\"removed\",\"symbol\":\"\xc3\xa9\",\"name\":null,"
          "\"exchange\":null,\"type\":null,\"source\":null}\n]\n"),
      row("csv in CR LF lines, quoted", "csv",
          "symbol,name,exchange,type,source\r\n\"AAA\",x,,,\r\nB B,,,,\r\n"
          "\xc3\xa9,,,,\r\n",
          csv, 0, 0, changesHeader),
      row("json in CR LF lines", "json", replaceAll(json, "\n", "\r\n"), json,
          0, 0, noJsonChanges),
      row("csv, the header alone without its line end", "csv",
          "symbol,name,exchange,type,source", csv, 3, 0,
          changesHeader +
              "added,AAA,AAA Inc.,NASDAQ,,\nadded,B B,B B Inc.,NASDAQ,,\n"
              "added,\xc3\xa9,,,,in.txt\n"),
      // Lists that start as csv or json do are read as lists.
      row("lines whose first symbol is the csv header's text", "lines",
          "symbol,name,exchange,type,source\nAAA\n", "AAA\nB B\n\xe9\n", 2, 1,
          "+B\n+\xe9\n-symbol,name,exchange,type,source\n"),
      // A removed row is what the old output held, its numbers and true
      // bare.
      row("json, a removed row with bare values", "json",
          "[\n{\"symbol\":\"GONE\",\"name\":7,\"exchange\":\"NYSE\","
          "\"type\":true,\"source\":null},\n" +
              json.substr(2),
          json, 0, 1,
          "[\n{\"change\":\"removed\",\"symbol\":\"GONE\",\"name\":7,"
          "\"exchange\":\"NYSE\",\"type\":true,\"source\":null}\n]\n"),
  };
  for (const Case& c : kCases) runCase(c);
  // An empty symbol (a listing's) reads back as itself: the same list
  // again gives no changes.
  const std::string withEmpty =
      "[\n{\"symbol\":\"AAA\",\"name\":\"AAA Inc.\",\"exchange\":\"NASDAQ\","
      "\"type\":null,\"source\":null},\n{\"symbol\":\"\",\"name\":\" Inc.\","
      "\"exchange\":\"NASDAQ\",\"type\":null,\"source\":null}\n]\n";
  runCase(
      {.name = "json with an empty symbol, the same list again",
       .args = {"-q", "--format", "json", "-o", "out.txt", "--diff", "c.txt"},
       .answers = {{kNasdaqPath, {200, listing({"AAA", ""})}}},
       .wantOut = "Downoading NASDAQ symbols...\n"
                  "Creating output symbols file: out.txt\n"
                  "Changes written: 0 added, 0 removed\n"
                  "Symbols file generation complete\n",
       .outputBefore = withEmpty,
       .wantOutput = withEmpty,
       .wantFiles = {{"c.txt", "[\n\n]\n"}}});
}

// A failed run leaves the old file, whatever the format; --lines with
// another format is a command-line error.
TEST(FormatsTest, Failures) {
  const Case kCases[] = {
      {.name = "a failed download",
       .args = {"-nqa", "--format", "csv", "-o", "out.txt", "good.txt"},
       .files = {{"good.txt", "AAA\n"}},
       .answers = hostAnswers(Answer(404, "")),
       .wantOut = kMiddleFails,
       .wantErr = "symlist: <host>" + kAmexPath + ": HTTP status 404\n",
       .wantStatus = 1},
      outputFails({.name = "a full disk",
                   .args = {"--format", "json", "-o", "/dev/full", "good.txt"},
                   .files = {{"good.txt", "AAA\n"}}},
                  "/dev/full", "No space left on device"),
      {.name = "--lines with csv",
       .args = {"--lines", "--format", "csv", "-o", "out.txt", "good.txt"},
       .files = {{"good.txt", "AAA\n"}},
       .wantOut = "option '--lines' cannot be given with '--format csv': "
                  "--lines is --format lines\n<help>",
       .wantErr = "symlist: option '--lines' cannot be given with '--format "
                  "csv': --lines is --format lines\n",
       .wantStatus = 2},
  };
  for (const Case& c : kCases) runCase(c);
}

}  // namespace
