// End to end: the symbols files. What they give, read beside the downloads
// or at their turn, in what memory, and how a run fails on one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "fifo_peer.h"
#include "listings.h"

namespace {

TEST(InputFilesTest, SymbolsFiles) {
  const std::map<std::string, std::string> files = {
      {"a.txt", "# watch list\r\nMSFT, ibm;T\r\n\r\n  // not a comment\r\n"},
      {"b.txt", "msft\tIBM GE\nT"},
      {"empty.txt", "# nothing here\n\n"},
      {"excel.txt", "\xEF\xBB\xBF# saved by Excel\r\nAAPL,MSFT\r\n"},
      {"sheet2.txt", "\xEF\xBB\xBF# saved by Excel\r\nGE\r\n"},
  };
  const Case kCases[] = {
      {.name = "normal run",
       .args = {"-o", "out.txt", "a.txt", "b.txt"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "MSFT ibm T // not a comment GE "},
      {.name = "duplicates allowed",
       .args = {"a.txt", "-d", "--output=out.txt", "b.txt"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "MSFT ibm T // not a comment msft IBM GE T "},
      {.name = "existing output is replaced",
       .args = {"-o", "out.txt", "b.txt"},
       .files = files,
       .wantOut = created(),
       .outputBefore = kEarlierOutput,
       .wantOutput = "msft IBM GE T "},
      {.name = "nothing to do",
       .args = {"-o", "out.txt", "empty.txt"},
       .files = files,
       .wantOut = "No input symbols, nothing to do\n"},
      // --symbolsfile may be given again: each time adds its names.
      {.name = "--symbolsfile twice",
       .args = {"--symbolsfile", "a.txt", "-o", "out.txt", "--symbolsfile",
                "b.txt"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "MSFT ibm T // not a comment GE "},
      // A byte-order mark at the start of a file is no part of it.
      {.name = "a file saved with a byte-order mark",
       .args = {"-o", "out.txt", "excel.txt", "b.txt"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "AAPL MSFT IBM GE T "},
      {.name = "each of two files saved with a byte-order mark",
       .args = {"-o", "out.txt", "excel.txt", "sheet2.txt"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "AAPL MSFT GE "},
      // Standard input closed: the files open at descriptor 0.
      {.name = "standard input closed",
       .args = {"-o", "out.txt", "b.txt"},
       .files = files,
       .options = {.redirect = "<&-"},
       .wantOut = created(),
       .wantOutput = "msft IBM GE T "},
      {.name = "an empty input name is skipped",
       .args = {"-o", "out.txt", "", "b.txt", ""},
       .files = files,
       .wantOut = created(),
       .wantOutput = "msft IBM GE T "},
  };
  for (const Case& c : kCases) runCase(c);
}

// A symbols file that a spreadsheet saved, in csv: its symbol or ticker
// column, read by RFC 4180; symlist's own csv and json read back by their
// symbols; a sheet saved as a workbook is refused, and nothing is written.
TEST(InputFilesTest, SpreadsheetsAndSymlistsOwnOutputs) {
  const std::map<std::string, std::string> files = {
      {"mywatch.csv",
       "Ticker,Shares,Note\nAAPL,100,core\nmsft,50,\"buy on dip, hold\"\n"},
      {"excel.csv",
       "\xEF\xBB\xBF\"Name\";\"Symbol\"\r\n\"Apple; \"\"A\"\"\";AAPL\r\n"
       "\"Two\r\nlines\";BRK.B\r\n;\r\nGE Co;GE"},
      {"plain.csv", "Name,Shares\nAAPL,100\n"},
      {"own.csv",
       "symbol,name,exchange,type,source\nIBM,\"IBM, Corp\",NYSE,common,\n"
       "MINE,,,,b.txt\n"},
      {"own.json",
       "[\n{\"symbol\":\"IBM\",\"name\":\"IBM\"},\n{\"symbol\":\"MINE\","
       "\"name\":null}\n]\n"},
  };
  const Case kCases[] = {
      {.name = "a sheet of tickers with commas",
       .args = {"--lines", "-o", "out.txt", "mywatch.csv"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "AAPL\nmsft\n"},
      {.name = "a sheet with semicolons, quotes, CR LF and a byte-order mark",
       .args = {"-o", "out.txt", "excel.csv"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "AAPL BRK.B GE "},
      {.name = "a sheet without a symbol or ticker column is words",
       .args = {"-o", "out.txt", "plain.csv"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "Name Shares AAPL 100 "},
      {.name = "symlist's own csv and json",
       .args = {"-o", "out.txt", "own.csv", "own.json", "mywatch.csv"},
       .files = files,
       .wantOut = created(),
       .wantOutput = "IBM MINE AAPL msft "},
  };
  for (const Case& c : kCases) runCase(c);
  static const struct {
    const char* name;
    std::string bytes;
  } kDocuments[] = {
      {"book.xlsx", std::string("PK\x03\x04\x14\x00\x06\x00", 8)},
      {"book.ods", std::string("PK\x03\x04\x0a\x00\x00\x00", 8)},
      {"book.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
      {"report.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"},
  };
  for (const auto& d : kDocuments) {
    runCase(inputFails({.name = d.name,
                        .args = {"-o", "out.txt", "mywatch.csv", d.name},
                        .files = {{d.name, d.bytes},
                                  {"mywatch.csv", files.at("mywatch.csv")}}},
                       d.name,
                       "a spreadsheet or document (xlsx, ods, xls, zip or "
                       "pdf), not a text of symbols: save the sheet as csv"));
  }
}

TEST(InputFilesTest, Failures) {
  const char kInputError[] = "Input symbols file error\n";
  const std::map<std::string, std::string> good = {{"good.txt", "AAA BBB\n"},
                                                   {"good2.txt", "CCC\n"}};
  const Case kCases[] = {
      inputFails(
          {.name = "missing input", .args = {"-o", "out.txt", "missing.txt"}},
          "missing.txt", "No such file or directory"),
      inputFails({.name = "directory as input",
                  .args = {"-o", "out.txt", "subdir"},
                  .setup =
                      [](const TempDir& dir) {
                        std::filesystem::create_directory(dir.file("subdir"));
                      }},
                 "subdir", "Is a directory"),
      inputFails(
          {.name = "missing input after good ones",
           .args = {"-o", "out.txt", "good.txt", "good2.txt", "missing.txt"},
           .files = good},
          "missing.txt", "No such file or directory"),
      {.name = "missing input after downloads",
       .args = {"-q", "-o", "out.txt", "good.txt", "missing.txt"},
       .files = good,
       .answers = hostAnswers(Answer(200, listingOf5000("AMX"))),
       .wantOut = std::string("Downoading NASDAQ symbols...\n") + kInputError,
       .wantErr = "symlist: missing.txt: No such file or directory\n",
       .wantStatus = 1},
      // The reason comes after its console line: under 2>&1 they stand in
      // that order.
      {.name = "missing input, standard error on standard output",
       .args = {"-o", "out.txt", "missing.txt"},
       .options = {.redirect = "2>&1"},
       .wantOut = std::string(kInputError) +
                  "symlist: missing.txt: No such file or directory\n",
       .wantStatus = 1},
  };
  for (const Case& c : kCases) runCase(c);
}

// Symbols files that are no regular file (a FIFO, /dev/stdin) are read at
// their turn, after the downloads, never skipped.
TEST(InputFilesTest, FifosAndStandardInputAreReadAtTheirTurn) {
  const std::string text = "F1 F2\nA1\n";
  // "-" is standard input, read at its turn too; a file named "-" is
  // "./-".
  for (const std::string name : {"fifo", "/dev/stdin", "-"}) {
    std::optional<FifoPeer> writer;
    Case c{.name = name,
           .args = {"-q", "-o", "out.txt", "a.txt", name, "b.txt"},
           .files = {{"a.txt", "A1 MSFT\n"}, {"b.txt", "B1\n"}},
           .answers = {{kNasdaqPath, {200, listing({"AAPL", "MSFT"})}}},
           .options = {.timeoutSeconds = 60},
           .wantOut = "Downoading NASDAQ symbols...\n" + created(),
           .wantOutput = "AAPL MSFT A1 F1 F2 B1 "};
    if (name == "fifo") {
      c.setup = [&writer, &text](const TempDir& dir) {
        ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
        writer.emplace(dir.file("fifo"), FifoPeer::Writer{.text = text});
      };
    } else {
      c.options.stdinText = text;
    }
    runCase(c);
  }
}

// A file of one line of any length costs memory in proportion to the symbols
// kept, not to the line: 40 MB of "A " keeps one symbol, and is read within
// 28 MB of address space (the seen set sized for the file's size among
// them); a reader that held the line would need 40 MB more than that.
TEST(InputFilesTest, OneHugeLineRunsInLittleMemory) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  std::string line;
  line.reserve(40'000'000);
  for (int i = 0; i < 20'000'000; ++i) line += "A ";
  runCase({.name = "40 MB in one line",
           .args = {"-o", "out.txt", "huge.txt"},
           .files = {{"huge.txt", line}},
           .options = {.memoryLimitKb = 60'000},
           .wantOut = created(),
           .wantOutput = "A "});
}

// Out of memory while the files are read: an input error that says so and
// names the file. symlist starts within 12 MB of address space, and
// reading the million symbols needs 48 MB: 30 MB leaves 18 MB on both
// sides.
TEST(InputFilesTest, OutOfMemoryWhileReading) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  runCase(
      {.name = "out of memory while reading",
       .args = {"-o", "out.txt", "many.txt"},
       .options = {.memoryLimitKb = 30'000},
       .setup =
           [](const TempDir& dir) { writeSymbols(dir, "many.txt", 1'000'000); },
       .wantOut = "Input symbols file error\n",
       .wantErr = "symlist: out of memory while reading many.txt\n",
       .wantStatus = 1});
}

// Out of memory while a list of symbols grows by remapping its block (with
// -d the reader keeps every symbol of the 3 million, 26 MB, in one list,
// and runs out from 54 MB of address space down): an input error, never a
// crash.
TEST(InputFilesTest, OutOfMemoryWhileAListGrows) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  runCase({.name = "3 million symbols kept in 40 MB",
           .args = {"-d", "-o", "out.txt", "many.txt"},
           .options = {.memoryLimitKb = 40'000},
           .setup = [](const TempDir& dir) { writeSymbols(dir, "many.txt"); },
           .wantOut = "Input symbols file error\n",
           .wantErr = "symlist: out of memory while reading many.txt\n",
           .wantStatus = 1,
           .outputBefore = kEarlierOutput});
}

}  // namespace
