#include "app/cmd_line.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "parse_words.h"

namespace {

using Words = std::vector<std::string>;

// What a parse left behind, as one comparable text.
std::string settings(const CmdLine& c) {
  std::string files;
  for (const auto& f : c.symbolsFiles()) files += "[" + f + "]";
  std::string others;
  for (ListingId id : {ListingId::kArca, ListingId::kCboe, ListingId::kIex,
                       ListingId::kFunds}) {
    if (c.listings().contains(id)) {
      others.append("[").append(listing(id).option).append("]");
    }
  }
  if (c.types()) {
    others += "[types=";
    for (const SecurityTypeRow& row : kSecurityTypes) {
      if (c.types()->contains(row.id)) others += std::string(row.name) + ",";
    }
    others.back() = ']';
  }
  if (c.notation() != Notation::kDash && c.notation() != Notation::kNone) {
    others += "[rewrite=" + std::string(notation(c.notation()).name) + "]";
  }
  if (c.lines()) others += "[lines]";
  if (c.format() != Format::kSpaces && c.format() != Format::kLines) {
    others += "[format=" + std::string(format(c.format()).name) + "]";
  }
  if (!c.diffFile().empty()) others += "[diff=" + c.diffFile() + "]";
  if (c.normalize()) others += "[normalize]";
  if (c.maxTime()) {
    others += "[max-time=" + std::to_string(c.maxTime()->count()) + "ms]";
  }
  const std::vector<Column> defaults(kDefaultColumns.begin(),
                                     kDefaultColumns.end());
  if (c.columns() != defaults) {
    others += "[columns=";
    for (Column id : c.columns()) others += std::string(column(id).name) + ",";
    others.back() = ']';
  }
  return "files=" + files + " output=[" + c.outputFile() + "] " +
         (c.nyse() ? "n" : "") + (c.nasdaq() ? "q" : "") +
         (c.amex() ? "a" : "") + others + (c.allowDupes() ? "d" : "") +
         (c.notation() == Notation::kNone ? "t" : "") +
         (c.excludeEtfs() ? "[excludeetfs]" : "") + (c.help() ? " help" : "");
}

struct Outcome {
  std::string settingsOrError;  // settings() after success, else the message
  bool printedHelp;
};

const char kAllColumns[] =
    "symbol,name,exchange,type,source,etf,market_category,financial_status,"
    "round_lot,listing_symbol,cqs_symbol,nasdaq_symbol,fund_family";

Outcome parse(const Words& words, const std::string& title = "symlist") {
  std::ostringstream out;
  CmdLine cmdLine(out);
  try {
    parseWords(cmdLine, words, title);
  } catch (const CmdLineException& e) {
    return {"error: " + e.message(), !out.str().empty()};
  }
  return {settings(cmdLine), !out.str().empty()};
}

TEST(CmdLineTest, AcceptedCommandLines) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist", "-o", "out.txt"}, "files= output=[out.txt] "},
      {{"symlist", "--output=out.txt"}, "files= output=[out.txt] "},
      {{"symlist", "-oout.txt"}, "files= output=[out.txt] "},
      {{"symlist", "--out", "o"}, "files= output=[o] "},  // a prefix
      {{"symlist", "-nqa", "-o", "x"}, "files= output=[x] nqa"},
      {{"symlist", "-q", "-o", "x"}, "files= output=[x] q"},
      {{"symlist", "--nyse", "--amex", "-o", "x"}, "files= output=[x] na"},
      {{"symlist", "-t", "-d", "-o", "x"}, "files= output=[x] dt"},
      {{"symlist", "--allowdupes", "--notransform", "-o", "x"},
       "files= output=[x] dt"},
      {{"symlist", "a.txt", "-o", "out.txt", "b.txt", "--symbolsfile", "c.txt",
        "d.txt"},
       "files=[a.txt][b.txt][c.txt][d.txt] output=[out.txt] "},
      {{"symlist", "/tmp/x y.txt", "-o", "o", ""},
       "files=[/tmp/x y.txt][] output=[o] "},
      // A slash does not start an option.
      {{"symlist", "/o", "-o", "x"}, "files=[/o] output=[x] "},
      // Own-name removal: the path in any letter case, or the bare title.
      {{"/usr/LOCAL/bin/SymList", "-o", "x"}, "files= output=[x] "},
      {{"SYMLIST", "-o", "x"}, "files= output=[x] "},
      // Only the first word that holds the title goes.
      {{"./symlist", "symlist-watch.txt", "-o", "x"},
       "files=[symlist-watch.txt] output=[x] "},
      // A first word without the title stays and becomes an input file.
      {{"runner", "-o", "x", "my-symlist.txt"}, "files=[runner] output=[x] "},
      // The exchanges without a short name, and ETFs left out.
      {{"symlist", "--arca", "--cboe", "--iex", "-o", "x"},
       "files= output=[x] [arca][cboe][iex]"},
      {{"symlist", "--excludeetfs", "-nqa", "--iex", "-o", "x"},
       "files= output=[x] nqa[iex][excludeetfs]"},
      // Prefixes that name one option.
      {{"symlist", "--ar", "--cb", "--ie", "--ex", "-o", "x"},
       "files= output=[x] [arca][cboe][iex][excludeetfs]"},
      // Shortened names of the first options name them, whatever options
      // the table has after them.
      {{"symlist", "--no", "--ny", "--na", "--am", "--al", "--s", "a.txt",
        "--o", "x"},
       "files=[a.txt] output=[x] nqadt"},
      {{"symlist", "--c", "--i", "--e", "--o", "x"},
       "files= output=[x] [cboe][iex][excludeetfs]"},
      {{"symlist", "--ex", "--ie", "--cb", "--ar", "--nas", "--nys", "--am",
        "--allo", "--not", "--out", "x", "--sym", "a"},
       "files=[a] output=[x] nqa[arca][cboe][iex]dt[excludeetfs]"},
      // --normalize, and --max-time in seconds to the millisecond.
      {{"symlist", "--normalize", "--max-time", "2.5", "-o", "x"},
       "files= output=[x] [normalize][max-time=2500ms]"},
      {{"symlist", "--max-time=30", "-o", "x"},
       "files= output=[x] [max-time=30000ms]"},
      {{"symlist", "--max-time", ".0001", "-o", "x"},
       "files= output=[x] [max-time=1ms]"},
      // --all is every exchange, not the funds; --al is still --allowdupes.
      {{"symlist", "--all", "-q", "--al", "-o", "x"},
       "files= output=[x] nqa[arca][cboe][iex]d"},
      {{"symlist", "--all", "--funds", "-o", "x"},
       "files= output=[x] nqa[arca][cboe][iex][funds]"},
      // --types, --rewrite, --lines and --diff, and their shortened names.
      {{"symlist", "--types", "common", "-o", "x"},
       "files= output=[x] [types=common]"},
      {{"symlist", "--types=etf,common,other,note", "-o", "x"},
       "files= output=[x] [types=common,note,etf,other]"},
      {{"symlist", "--ty", "preferred,warrant,right,unit", "-o", "x"},
       "files= output=[x] [types=preferred,warrant,right,unit]"},
      {{"symlist", "--types", "etf,common,etf", "--excludeetfs", "-o", "x"},
       "files= output=[x] [types=common,etf][excludeetfs]"},
      {{"symlist", "--rewrite", "cqs", "-o", "x"},
       "files= output=[x] [rewrite=cqs]"},
      {{"symlist", "--rewrite=nasdaq", "-o", "x"},
       "files= output=[x] [rewrite=nasdaq]"},
      {{"symlist", "--re", "dash", "-o", "x"}, "files= output=[x] "},
      {{"symlist", "--rewrite", "none", "-o", "x"}, "files= output=[x] t"},
      // -t is --rewrite none: both together say one thing.
      {{"symlist", "-t", "--rewrite", "none", "-o", "x"},
       "files= output=[x] t"},
      {{"symlist", "--lines", "-o", "x"}, "files= output=[x] [lines]"},
      {{"symlist", "--l", "--diff", "changes.txt", "-o", "x"},
       "files= output=[x] [lines][diff=changes.txt]"},
      {{"symlist", "--d", "c.txt", "-o", "x", "a.txt"},
       "files=[a.txt] output=[x] [diff=c.txt]"},
      // --format, shortened to any prefix (no older option starts with f);
      // --lines is --format lines, so both together say one thing.
      {{"symlist", "--format", "csv", "-o", "x"},
       "files= output=[x] [format=csv]"},
      {{"symlist", "--f=json", "-o", "x"}, "files= output=[x] [format=json]"},
      {{"symlist", "--fo", "lines", "-o", "x"}, "files= output=[x] [lines]"},
      {{"symlist", "--format", "spaces", "-o", "x"}, "files= output=[x] "},
      {{"symlist", "--lines", "--format", "lines", "-o", "x"},
       "files= output=[x] [lines]"},
      {{"symlist", "--rewrite", "yahoo", "-o", "x"},
       "files= output=[x] [rewrite=yahoo]"},
      // --funds, --columns and the fund types; the older options keep
      // their shortened names: --c is --cboe and --f --format.
      {{"symlist", "--funds", "--types", "fund,money-market,uit", "-o", "x"},
       "files= output=[x] [funds][types=fund,money-market,uit]"},
      {{"symlist", "--fu", "--c", "--f", "csv", "-o", "x"},
       "files= output=[x] [cboe][funds][format=csv]"},
      {{"symlist", "--format", "json", "--columns",
        "fund_family,symbol,round_lot", "-o", "x"},
       "files= output=[x] [format=json][columns=fund_family,symbol,round_lot]"},
      {{"symlist", "--co=symbol", "--fo", "csv", "-o", "x"},
       "files= output=[x] [format=csv][columns=symbol]"},
      {{"symlist", "--format", "csv", "--columns", kAllColumns, "-o", "x"},
       std::string("files= output=[x] [format=csv][columns=") + kAllColumns +
           "]"},
      // Long runs of file names around the options, as a shell glob gives.
      {{"symlist", "a", "b", "c",  "-o", "x", "d",  "e",  "f", "--symbolsfile",
        "g",       "h", "i", "-q", "j",  "k", "--", "-l", "m", "n"},
       "files=[a][b][c][d][e][f][g][h][i][j][k][-l][m][n] output=[x] q"},
      {{"symlist", "-o", "x", "--types", "common", "a", "b", "--diff", "c", "d",
        "", "e"},
       "files=[a][b][d][][e] output=[x] [types=common][diff=c]"},
      // Files named by --symbolsfile=FILE and --symbolsfile FILE, in runs,
      // keep their places among the positional words.
      {{"symlist", "-o", "x", "--symbolsfile=a", "--symbolsfile=b", "--sym=c",
        "d", "--s", "e", "f"},
       "files=[a][b][c][d][e][f] output=[x] "},
      {{"symlist", "a", "--symbolsfile", "b", "--symbolsfile", "c", "-q",
        "--symbolsfile", "d", "--symbolsfile=e", "-o", "x"},
       "files=[a][b][c][d][e] output=[x] q"},
      {{"symlist", "--symbolsfile=-a", "--symbolsfile=--", "b", "-o", "x"},
       "files=[-a][--][b] output=[x] "},
      // After "--", words are files, however they look; after a "--" that
      // may be an option's value, as the parser decides.
      {{"symlist", "-o", "x", "a", "--", "--symbolsfile=b", "-q", "c", "d"},
       "files=[a][--symbolsfile=b][-q][c][d] output=[x] "},
      {{"symlist", "-q", "--", "--symbolsfile=a", "b", "c", "--", "-o"},
       "error: No output file specified"},
      {{"symlist", "-o", "--", "--symbolsfile=a", "b"},
       "files=[a][b] output=[--] "},
      // An option that waits for a value takes the next word, unless it
      // names an option as the parser looks it up (without an '=').
      {{"symlist", "-o", "--symbolsfile=a", "--symbolsfile=b", "c"},
       "files=[b][c] output=[--symbolsfile=a] "},
  };
  for (const auto& c : kCases) {
    Outcome got = parse(c.words);
    EXPECT_EQ(got.settingsOrError, c.want) << testing::PrintToString(c.words);
    EXPECT_FALSE(got.printedHelp) << testing::PrintToString(c.words);
  }
}

TEST(CmdLineTest, HelpWinsOverEverythingButAnError) {
  static const Words kCases[] = {
      {"symlist", "-?"},
      {"symlist", "--help"},
      {"symlist", "--help", "-o", "out.txt", "-n"},
      {"symlist", "a.txt", "-?"},
      {"symlist", "--h"},
      {"symlist", "--he", "--types", "common"},
  };
  for (const auto& words : kCases) {
    Outcome got = parse(words);
    EXPECT_EQ(got.settingsOrError, "files= output=[]  help")
        << testing::PrintToString(words);
    EXPECT_TRUE(got.printedHelp);
  }
}

// The error of a --types value whose word `word` is no type, or that
// holds an empty one.
std::string typesRefused(const std::string& value, const std::string& word) {
  return "error: the argument ('" + value +
         "') for option '--types' is invalid: " +
         (word.empty() ? "an empty type: a list of types holds no blanks "
                         "(--types common,preferred)"
                       : "'" + word + "' is no type") +
         "; each type is one of common, preferred, warrant, right, unit, "
         "note, etf, fund, money-market, uit or other";
}

// The error of a --columns value for `why`.
std::string columnsRefused(const std::string& value, const std::string& why) {
  return "error: the argument ('" + value +
         "') for option '--columns' is invalid: " + why +
         "; each column is one of symbol, name, exchange, type, source, etf, "
         "market_category, financial_status, round_lot, listing_symbol, "
         "cqs_symbol, nasdaq_symbol, fund_family, cik or issuer";
}
const char kEmptyColumn[] =
    "an empty column: a list of columns holds no blanks (--columns "
    "symbol,name)";

TEST(CmdLineTest, RejectedCommandLines) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist"}, "error: No output file specified"},
      {{"symlist", "a.txt", "-n"}, "error: No output file specified"},
      {{"symlist", "--help", "--nosuch"},
       "error: unrecognised option '--nosuch'"},
      // An unknown option that is close to one names it.
      {{"symlist", "--exclude-etfs", "-o", "x"},
       "error: unrecognised option '--exclude-etfs'; did you mean "
       "'--excludeetfs'?"},
      // Words run apart are compared joined too: three marks apart.
      {{"symlist", "--ex-clude-etf-s", "-o", "x"},
       "error: unrecognised option '--ex-clude-etf-s'; did you mean "
       "'--excludeetfs'?"},
      {{"symlist", "--colums=symbol", "-o", "x"},
       "error: unrecognised option '--colums=symbol'; did you mean "
       "'--columns'?"},
      {{"symlist", "--fromat", "csv", "-o", "x"},
       "error: unrecognised option '--fromat'; did you mean '--format'?"},
      {{"symlist", "--max_time", "1", "-o", "x"},
       "error: unrecognised option '--max_time'; did you mean "
       "'--max-time'?"},
      {{"symlist", "--xy", "-o", "x"}, "error: unrecognised option '--xy'"},
      // Two changes are close from a name of six letters on, one below.
      {{"symlist", "--frmatt", "csv", "-o", "x"},
       "error: unrecognised option '--frmatt'; did you mean '--format'?"},
      {{"symlist", "--qiute", "-o", "x"},
       "error: unrecognised option '--qiute'"},
      {{"symlist", "--qiuet", "-o", "x"},
       "error: unrecognised option '--qiuet'; did you mean '--quiet'?"},
      // Filters that no listed row can pass.
      {{"symlist", "--types", "etf", "--excludeetfs", "-o", "x"},
       "error: option '--excludeetfs' cannot be given with '--types etf': "
       "--excludeetfs takes etf away, and no other type is left to keep"},
      {{"symlist", "--excludeetfs", "--types=etf,etf", "-o", "x"},
       "error: option '--excludeetfs' cannot be given with '--types "
       "etf,etf': --excludeetfs takes etf away, and no other type is left "
       "to keep"},
      // --max-time: seconds greater than 0.
      {{"symlist", "--max-time", "0", "-o", "x"},
       "error: the argument ('0') for option '--max-time' is invalid: the "
       "time is a number of seconds greater than 0, such as 30 or 2.5"},
      {{"symlist", "--max-time", "1e3", "-o", "x"},
       "error: the argument ('1e3') for option '--max-time' is invalid: the "
       "time is a number of seconds greater than 0, such as 30 or 2.5"},
      {{"symlist", "--max-time", ".", "-o", "x"},
       "error: the argument ('.') for option '--max-time' is invalid: the "
       "time is a number of seconds greater than 0, such as 30 or 2.5"},
      {{"symlist", "-x", "-o", "o"}, "error: unrecognised option '-x'"},
      {{"symlist", "-o", "a.txt", "-o", "b.txt"},
       "error: option '--output' cannot be specified more than once"},
      {{"symlist", "-n", "-n", "-o", "out.txt"},
       "error: option '--nyse' cannot be specified more than once"},
      {{"symlist", "-o"},
       "error: the required argument for option '--output' is missing"},
      {{"symlist", "--nyse=yes", "-o", "x"},
       "error: option '--nyse' does not take any arguments"},
      {{"symlist", "--a", "-o", "x"},
       "error: option '--a' is ambiguous and matches '--all', '--allowdupes', "
       "'--amex', and '--arca'"},
      {{"symlist", "--arca", "--arca", "-o", "x"},
       "error: option '--arca' cannot be specified more than once"},
      {{"symlist", "--excludeetfs", "--ex", "-o", "x"},
       "error: option '--excludeetfs' cannot be specified more than once"},
      {{"symlist", "--iex=yes", "-o", "x"},
       "error: option '--iex' does not take any arguments"},
      {{"symlist", "-e", "-o", "x"}, "error: unrecognised option '-e'"},
      {{"symlist", "-O", "x"}, "error: unrecognised option '-O'"},
      // --types, --rewrite, --lines and --diff given twice, without a value,
      // with a value that names nothing.
      {{"symlist", "--types", "common", "--types", "etf", "-o", "x"},
       "error: option '--types' cannot be specified more than once"},
      {{"symlist", "--rewrite", "cqs", "--re", "cqs", "-o", "x"},
       "error: option '--rewrite' cannot be specified more than once"},
      {{"symlist", "--lines", "--lines", "-o", "x"},
       "error: option '--lines' cannot be specified more than once"},
      {{"symlist", "--diff", "a", "--diff", "b", "-o", "x"},
       "error: option '--diff' cannot be specified more than once"},
      {{"symlist", "-o", "x", "--types"},
       "error: the required argument for option '--types' is missing"},
      {{"symlist", "--types", "commons", "-o", "x"},
       typesRefused("commons", "commons")},
      {{"symlist", "--types", "common,etfs", "-o", "x"},
       typesRefused("common,etfs", "etfs")},
      {{"symlist", "--types", "common,,etf", "-o", "x"},
       typesRefused("common,,etf", "")},
      {{"symlist", "--types", "", "-o", "x"}, typesRefused("", "")},
      {{"symlist", "--types", "Common", "-o", "x"},
       typesRefused("Common", "Common")},
      // A blank after the comma: the shell gives two words.
      {{"symlist", "--types", "common,", "preferred", "-o", "x"},
       typesRefused("common,", "")},
      {{"symlist", "--types", "%s", "-o", "x"}, typesRefused("%s", "%s")},
      {{"symlist", "--rewrite", "dot", "-o", "x"},
       "error: the argument ('dot') for option '--rewrite' is invalid: the "
       "notation is one of dash, none, cqs, nasdaq or yahoo"},
      {{"symlist", "--format", "csv", "--format", "csv", "-o", "x"},
       "error: option '--format' cannot be specified more than once"},
      {{"symlist", "-o", "x", "--format"},
       "error: the required argument for option '--format' is missing"},
      {{"symlist", "--format", "CSV", "-o", "x"},
       "error: the argument ('CSV') for option '--format' is invalid: the "
       "format is one of spaces, lines, csv or json"},
      {{"symlist", "--format", "", "-o", "x"},
       "error: the argument ('') for option '--format' is invalid: the "
       "format is one of spaces, lines, csv or json"},
      {{"symlist", "--lines", "--format", "csv", "-o", "x"},
       "error: option '--lines' cannot be given with '--format csv': "
       "--lines is --format lines"},
      {{"symlist", "--format=spaces", "--lines", "-o", "x"},
       "error: option '--lines' cannot be given with '--format spaces': "
       "--lines is --format lines"},
      {{"symlist", "-t", "--rewrite", "dash", "-o", "x"},
       "error: option '--notransform' cannot be given with '--rewrite dash': "
       "--notransform is --rewrite none"},
      {{"symlist", "--rewrite", "cqs", "-t", "-o", "x"},
       "error: option '--notransform' cannot be given with '--rewrite cqs': "
       "--notransform is --rewrite none"},
      {{"symlist", "--lines=yes", "-o", "x"},
       "error: option '--lines' does not take any arguments"},
      {{"symlist", "--diff", "", "-o", "x"},
       "error: the argument ('') for option '--diff' is invalid: the name is "
       "empty"},
      {{"symlist", "--diff", "x", "-o", "x"},
       "error: the argument ('x') for option '--diff' is invalid: it names "
       "the output file"},
      {{"symlist", "--diff", "./x", "-o", "x"},
       "error: the argument ('./x') for option '--diff' is invalid: it names "
       "the output file"},
      {{"symlist", "a.txt", "--diff", "b.txt", "-o", "x", "b.txt"},
       "error: the argument ('b.txt') for option '--diff' is invalid: it "
       "names an input file"},
      {{"symlist", "--d", "-o", "x"},
       "error: the required argument for option '--diff' is missing"},
      {{"symlist", "--symbolsfile=", "-o", "x"},
       "error: the argument for option '--symbolsfile' should follow "
       "immediately after the equal sign"},
      // --columns: a known column each, once each, the symbol among them,
      // and only with the formats that have columns.
      {{"symlist", "--format", "csv", "--columns", "symbol,foo", "-o", "x"},
       columnsRefused("symbol,foo", "'foo' is no column")},
      {{"symlist", "--format", "csv", "--columns", "symbol,Name", "-o", "x"},
       columnsRefused("symbol,Name", "'Name' is no column")},
      {{"symlist", "--format", "csv", "--columns", "symbol,", "-o", "x"},
       columnsRefused("symbol,", kEmptyColumn)},
      {{"symlist", "--format", "csv", "--columns", "", "-o", "x"},
       columnsRefused("", kEmptyColumn)},
      {{"symlist", "--format", "json", "--columns", "symbol,type,symbol", "-o",
        "x"},
       "error: the argument ('symbol,type,symbol') for option '--columns' is "
       "invalid: the column 'symbol' is given twice"},
      {{"symlist", "--format", "json", "--columns", "name,type", "-o", "x"},
       "error: the argument ('name,type') for option '--columns' is invalid: "
       "the columns hold no symbol, which a reader of the output (--diff) "
       "finds there"},
      {{"symlist", "--columns", "symbol", "-o", "x"},
       "error: option '--columns' cannot be given with the format spaces: "
       "only csv and json have columns"},
      {{"symlist", "--lines", "--columns", "symbol", "-o", "x"},
       "error: option '--columns' cannot be given with the format lines: "
       "only csv and json have columns"},
      {{"symlist", "--format=csv", "--columns", "symbol", "--co", "name", "-o",
        "x"},
       "error: option '--columns' cannot be specified more than once"},
      {{"symlist", "--funds", "--fu", "-o", "x"},
       "error: option '--funds' cannot be specified more than once"},
      {{"symlist", "--types", "funds", "-o", "x"},
       typesRefused("funds", "funds")},
      // Three or more equal words: the same first error as the whole.
      {{"symlist", "-q", "-q", "-q", "-q", "-o", "x"},
       "error: option '--nasdaq' cannot be specified more than once"},
      {{"symlist", "-o", "x", "-x", "-x", "-x", "-y"},
       "error: unrecognised option '-x'"},
  };
  for (const auto& c : kCases) {
    Outcome got = parse(c.words);
    EXPECT_EQ(got.settingsOrError, c.want) << testing::PrintToString(c.words);
    EXPECT_FALSE(got.printedHelp) << testing::PrintToString(c.words);
  }
}

// Boost formats its error texts by replacing placeholders with the user's
// words until none is left; found by fuzzing, a word holding a placeholder
// made that endless.
TEST(CmdLineTest, PlaceholderInAWordDoesNotHangTheErrorText) {
  static const struct {
    Words words;
    std::string want;
  } kCases[] = {
      {{"symlist", "--%option%"}, "error: unrecognised option '--%option%'"},
      {{"s", "--%original_token%-a", "-x"},
       "error: unrecognised option '--%original_token%-a'"},
      {{"symlist", "-o", "%value%", "-o", "%option%"},
       "error: option '--output' cannot be specified more than once"},
      {{"symlist", "--nyse=%value%%", "-o", "x"},
       "error: option '--nyse' does not take any arguments"},
      // Percent signs and the escape byte in values come back unchanged.
      {{"symlist", "-o", "100%.txt", "a%original_token%.txt", "\x01p%\x01"},
       "files=[a%original_token%.txt][\x01p%\x01] output=[100%.txt] "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(parse(c.words).settingsOrError, c.want)
        << testing::PrintToString(c.words);
  }
}

// --version wins over everything else on the command line, errors
// included, but not as a word after "--", which is a file name.
TEST(CommandWordsTest, AsksForVersionByAnyWordThatNamesTheOption) {
  static const struct {
    Words words;
    bool want;
  } kCases[] = {
      {{"symlist", "--version"}, true},
      {{"symlist", "-o", "x", "--v"}, true},
      {{"symlist", "--vers", "--nosuch", "-x"}, true},
      {{"symlist", "-?", "--version"}, true},
      {{"symlist", "-o", "x"}, false},
      {{"symlist", "--", "--version"}, false},
      {{"symlist", "--versions"}, false},
      {{"symlist", "--"}, false},
      {{"symlist", "-v"}, false},
      {{"symlist", "version"}, false},
      // A dash alone is a file name, stdin for some tools: no prefix of it.
      {{"symlist", "-o", "x", "-"}, false},
  };
  const OptionTable options("host");
  for (const auto& c : kCases) {
    const std::vector<const char*> argv = argvOf(c.words);
    EXPECT_EQ(CommandWords(argv, "symlist", options).asksForVersion(), c.want)
        << testing::PrintToString(c.words);
  }
  EXPECT_EQ(versionLine(), "symlist " SYMLIST_VERSION);
}

// --quiet is known before the parse: where the parser meets it afresh, in
// full or shortened, also where a later option starts as it does and the
// age rule gives the shortened name to --quiet.
TEST(CommandWordsTest, AsksForQuietWhereTheParserMeetsTheOption) {
  const OptionTable real("host");
  const OptionTable later(
      {{OptionId::kQuiet, "quiet", 0, nullptr, "", OptionKind::kSwitch, 4},
       {OptionId::kHelp, "quietly", 0, nullptr, "", OptionKind::kSwitch, 7}});
  static const struct {
    bool later;  // the table with a later "quietly"
    Words words;
    bool want;
  } kCases[] = {
      {false, {"symlist", "--quiet"}, true},
      {false, {"symlist", "-o", "x", "--qu", "a.txt"}, true},
      {false, {"symlist", "-o", "--quiet"}, false},  // the output's name
      {false, {"symlist", "--", "--quiet"}, false},  // a file
      {false, {"symlist", "--quiet=yes"}, false},
      {false, {"symlist", "--quieter"}, false},
      {true, {"symlist", "--qui"}, true},
      {true, {"symlist", "--quietly"}, false},
  };
  for (const auto& c : kCases) {
    const std::vector<const char*> argv = argvOf(c.words);
    EXPECT_EQ(
        CommandWords(argv, "symlist", c.later ? later : real).asksForQuiet(),
        c.want)
        << testing::PrintToString(c.words);
  }
}

TEST(CommandWordsTest, RemovesAtMostTheFirstWordHoldingTheTitle) {
  static const struct {
    Words words;
    const char* title;
    Words want;
  } kCases[] = {
      {{"a", "B-Symlist", "symlist"}, "SYMLIST", {"a", "symlist"}},
      {{"a", "b"}, "symlist", {"a", "b"}},
      {{}, "symlist", {}},
      // An empty title is in every word.
      {{"anything", "-o", "x"}, "", {"-o", "x"}},
      // A link named sl removes its own word, not the user's file.
      {{"./sl", "symlist-watch.txt"}, "sl", {"symlist-watch.txt"}},
  };
  const OptionTable options("host");
  for (const auto& c : kCases) {
    const std::vector<const char*> argv = argvOf(c.words);
    EXPECT_EQ(CommandWords(argv, c.title, options).prepared(), c.want)
        << testing::PrintToString(c.words);
  }
}

TEST(ProgramTitleTest, FileNameWithoutDirectoryAndExtension) {
  static const struct {
    const char* argv0;
    const char* want;
  } kCases[] = {
      {"symlist", "symlist"},
      {"/usr/bin/symlist", "symlist"},
      {"./sl", "sl"},
      {"C.d/symlist.exe", "symlist"},
      {"symlist.tar.gz", "symlist.tar"},
      {"/opt/.hidden", ".hidden"},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(programTitle(c.argv0), c.want) << c.argv0;
  }
}

// 100,000 words of each kind, valid or not, parse in a moment: a parse
// quadratic in the words would take minutes, past the test's time-out.
TEST(CmdLineTest, LongCommandLinesOfEveryKindEndFast) {
  static const struct {
    Words repeated;  // words given in turn, 100,000 in all
    std::string want;
  } kCases[] = {
      {{"a.txt"}, ""},
      {{"-"}, ""},
      {{"--symbolsfile=a.txt"}, ""},
      {{"--symbolsfile", "a.txt"}, ""},
      {{"-q"}, "error: option '--nasdaq' cannot be specified more than once"},
      {{"-q", "-a"},
       "error: option '--nasdaq' cannot be specified more than once"},
      {{"-qa"}, "error: option '--nasdaq' cannot be specified more than once"},
      {{"--output=x"},
       "error: option '--output' cannot be specified more than once"},
      {{"-o", "x"},
       "error: option '--output' cannot be specified more than once"},
      {{"--types", "common"},
       "error: option '--types' cannot be specified more than once"},
  };
  for (const auto& c : kCases) {
    Words words = {"symlist", "-o", "out.txt"};
    if (c.want.find("'--output'") != std::string::npos) words = {"symlist"};
    for (std::size_t i = 0; i < 100'000; ++i) {
      words.push_back(c.repeated[i % c.repeated.size()]);
    }
    const std::string got = parse(words).settingsOrError;
    if (c.want.empty()) {
      EXPECT_EQ(got.substr(0, 6), "files=") << c.repeated[0];
    } else {
      EXPECT_EQ(got, c.want) << c.repeated[0];
    }
  }
}

// Running out of memory while the words are read is no fault of the words:
// the parse fails with a reason that says what was being done, and never as
// a command-line error (status 2, the help text). A child process reads a
// million file names, 32 MB of list, with 16 MB of address space to spare.
TEST(CmdLineTest, OutOfMemoryIsNoCommandLineError) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  Words words = {"symlist", "-o", "out.txt"};
  words.resize(1'000'003, "a.txt");
  std::ostringstream out;
  CmdLine cmdLine(out, "http://127.0.0.1:9");
  const std::vector<const char*> argv = argvOf(words);
  const CommandWords prepared(argv, "symlist", cmdLine.options());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::size_t pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%zu", &pages) != 1) _exit(5);
    std::fclose(statm);
    const rlim_t room = pages * sysconf(_SC_PAGESIZE) + (16u << 20);
    const rlimit limit = {room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(6);
    int code = 2;  // parsed
    try {
      cmdLine.parse(prepared);
    } catch (const std::runtime_error& e) {
      code = std::string(e.what()) ==
                     "out of memory while reading the command line"
                 ? 0
                 : 3;
    } catch (...) {
      code = 4;  // a CmdLineException among them
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "2: parsed, 3: another reason, 4: a command-line error";
}

// The whole help text, the listings' source named in each exchange's row;
// "optionsl" is misspelt on purpose (scripts match the help text).
TEST(CmdLineTest, HelpListsEveryOptionWithTheListingHost) {
  std::ostringstream out;
  CmdLine cmdLine(out, "http://127.0.0.1:9");
  parseWords(cmdLine, {"symlist", "-?"});
  EXPECT_EQ(out.str(), helpFor("http://127.0.0.1:9"));
}

}  // namespace
