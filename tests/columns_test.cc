// End to end: every column of the symbol directory (--columns) and the
// mutual fund list (--funds): each column on crafted rows of the three
// files, in csv and json; the funds with each choice of listings, types,
// notations, duplicates and changes; what is refused and what fails; and
// the counts of each type, financial status and market category on a real
// snapshot (tests/data/symdir-2022-06-02), against a plain reading.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "listings.h"
#include "oracles.h"

namespace {

// Six names between five bars: a row must have as many fields, and the footer below carries five
// bars for the same reason. AFundListNotInItsShape searches the finished text for one of these
// names in order to rename it, so a change here reaches that test too.
const std::string kFundsHeader =
    "Fund Symbol|Fund Name|Fund Family Name|Type|Category|Pricing Agent";

// mfundslist.txt of `rows`, CR LF, with its six-field footer.
std::string fundsFile(const std::vector<std::string>& rows) {
  // The header ends in CR LF like the rows, so no line of this file ends in a bare LF. With no
  // rows the text is the header and the footer alone.
  std::string text = kFundsHeader + "\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  // The stamp is the first of the six fields and the five bars leave the rest empty. A list
  // without this line is refused as cut short, so the case for that builds its text by hand
  // instead of calling this function.
  return text + "File Creation Time: 1216202605:00|||||\r\n";
}

// Funds of each type code, a family with quotes and commas, and a test
// fund, which is left out. Gives AAAAX MMMXX MSSXX UITXX CTXXX.
const std::vector<std::string> kFundRows = {
    "AAAAX|Alpha Fund, Class A|Deutsche \"DWS\", Inc.|MS|O|State Street",
    "MMMXX|Money Market Fund|Money Family|$$|O|Agent",
    "MSSXX|Supplemental Money Fund|Money Family|$S|O|Agent",
    "UITXX|Some Unit Trust|UIT Co|US|O|Agent",
    "CTXXX|Collective Trust|CT Co|CT|O|Agent",
    "ZZZZX|Nasdaq Test - Mutual Fund Open End|NASDAQ Test Funds|MF|O|Nasdaq",
};

// Thirteen names, which also serve as the header line wanted in the csv output, so each row there
// needs twelve commas outside quotes: MINE has four before mine.txt and eight after it. The values
// in those rows follow this order and must move with it. ChangesWithOtherColumns uses the same
// text as the header of an old output.
const std::string kAllColumns =
    "symbol,name,exchange,type,source,etf,market_category,financial_status,"
    "round_lot,listing_symbol,cqs_symbol,nasdaq_symbol,fund_family";

// Every column on crafted rows of the three files: each financial status
// code and market category, unknown codes and ETF marks, a round lot of 0
// and one that is no JSON number, empty fields, quotes and commas in names and
// families; and a symbol of a file.
TEST(ColumnsTest, EveryColumnOnCraftedRows) {
  // Both runs below read these answers, so csv and json are compared from the same input. Most
  // NASDAQ rows differ from the plain NRM row in the market category (third field) or the
  // financial status (fifth field), so that a wrong word in the output points at its code: D, E
  // and Q each name one condition, G, H and J name two, and K names all three.
  const std::map<std::string, Answer> answers = {
      {kNasdaqListedPath,
       {200, directoryFile(kNasdaqListedHeader,
                           {"NRM|Normal Co - Common Stock|Q|N|N|100|N|N",
                            "DEF|Deficient Co - Common Stock|G|N|D|100|N|N",
                            "DEL|Delinquent Co - Common Stock|S|N|E|100|N|N",
                            "BNK|Bankrupt Co - Common Stock|Q|N|Q|100|N|N",
                            "DFB|Both Co - Common Stock|Q|N|G|100|N|N",
                            "DFD|Both Co - Common Stock|Q|N|H|100|N|N",
                            "DLB|Both Co - Common Stock|Q|N|J|100|N|N",
                            "ALL|All Co - Common Stock|Q|N|K|100|N|N",
                            "UNK|Odd Co, \"Odd\" ETF|X|N|Z|50|Y|N",
                            "EMP|Empty Co - Common Stock||N|||N|N"},
                           "\r\n")}},
      {kOtherListedPath,
       {200,
        directoryFile(kOtherListedHeader,
                      {"BRK.B|Berkshire Hathaway Inc. Class B|N|BRK.B|N|100|N|"
                       "BRK.B",
                       "GLD|SPDR Gold Shares, \"Trust\"|P|GLD|Y|10|N|GLD",
                       "ODD|Odd Lot Co|N|ODD|X|0100|N|ODD",
                       "ZRO|Zero Lot Co|N|ZRO|N|0|N|ZRO"},
                      "\n")}},
      {kFundsListPath, {200, fundsFile(kFundRows)}},
  };
  // The json run copies this list and overwrites it by position: the format is at index 5 and the
  // columns are at index 7. An argument put in before either of them shifts those indexes, so add
  // new ones at the end.
  const std::vector<std::string> args = {
      "-q",        "-n",        "--arca", "--funds", "--format", "csv",
      "--columns", kAllColumns, "-o",     "out.txt", "mine.txt"};
  // One line for each exchange asked for, then one for the funds. NYSE and NYSE Arca have a line
  // each although their rows come from one file, and mine.txt has none because nothing is
  // downloaded for it. The format has no part in these lines, so both runs want the same text.
  const std::string progress =
      "Downoading NASDAQ symbols...\nDownloading NYSE symbols...\n"
      "Downloading NYSE Arca symbols...\nDownloading mutual fund symbols...\n";
  // GLD is second in its file but comes after ODD and ZRO, because the NYSE symbols go before
  // those of NYSE Arca. BRK.B turns into BRK-B in the symbol column alone; the three columns that
  // give listed forms keep the dot. The ETF mark Y gives true and the type etf, while the unknown
  // mark X passes through as X and leaves ODD common. Codes without a word, such as Z, stand as
  // they are. For the funds, $$ and $S both give money-market, US gives uit and CT gives other.
  runCase({.name = "csv",
           .args = args,
           .files = {{"mine.txt", "MINE\n"}},
           .source = Source::kDirectory,
           .answers = answers,
           .wantOut = progress + created(),
           .wantOutput =
               kAllColumns + "\n" +
               "NRM,Normal Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,normal,100,NRM,,NRM,\n"
               "DEF,Deficient Co - Common Stock,NASDAQ,common,,false,Global,"
               "deficient,100,DEF,,DEF,\n"
               "DEL,Delinquent Co - Common Stock,NASDAQ,common,,false,"
               "Capital,delinquent,100,DEL,,DEL,\n"
               "BNK,Bankrupt Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,bankrupt,100,BNK,,BNK,\n"
               "DFB,Both Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,deficient+bankrupt,100,DFB,,DFB,\n"
               "DFD,Both Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,deficient+delinquent,100,DFD,,DFD,\n"
               "DLB,Both Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,delinquent+bankrupt,100,DLB,,DLB,\n"
               "ALL,All Co - Common Stock,NASDAQ,common,,false,"
               "Global Select,deficient+delinquent+bankrupt,100,ALL,,ALL,\n"
               "UNK,\"Odd Co, \"\"Odd\"\" ETF\",NASDAQ,etf,,true,X,Z,50,UNK,,"
               "UNK,\n"
               "EMP,Empty Co - Common Stock,NASDAQ,common,,false,,,,EMP,,EMP,"
               "\n"
               "BRK-B,Berkshire Hathaway Inc. Class B,NYSE,common,,false,,,"
               "100,BRK.B,BRK.B,BRK.B,\n"
               "ODD,Odd Lot Co,NYSE,common,,X,,,0100,ODD,ODD,ODD,\n"
               "ZRO,Zero Lot Co,NYSE,common,,false,,,0,ZRO,ZRO,ZRO,\n"
               "GLD,\"SPDR Gold Shares, \"\"Trust\"\"\",NYSE Arca,etf,,true,,,"
               "10,GLD,GLD,GLD,\n"
               "AAAAX,\"Alpha Fund, Class A\",,fund,,,,,,AAAAX,,,"
               "\"Deutsche \"\"DWS\"\", Inc.\"\n"
               "MMMXX,Money Market Fund,,money-market,,,,,,MMMXX,,,"
               "Money Family\n"
               "MSSXX,Supplemental Money Fund,,money-market,,,,,,MSSXX,,,"
               "Money Family\n"
               "UITXX,Some Unit Trust,,uit,,,,,,UITXX,,,UIT Co\n"
               "CTXXX,Collective Trust,,other,,,,,,CTXXX,,,CT Co\n"
               "MINE,,,,mine.txt,,,,,,,,\n"});
  // json: the same values, true and false and the round lot bare, null for
  // none; the columns in the order given.
  std::vector<std::string> json = args;
  // Index 5 is the value that follows --format, and the line below replaces the one that follows
  // --columns. The csv list itself is left alone, as this is a copy.
  json[5] = "json";
  // These columns cover the ways a value can be written: bare or quoted for round_lot and etf,
  // text or null for the other two. Their order is not that of kAllColumns, where etf comes before
  // round_lot and fund_family is last, so a writer that ignored the order asked for would fail
  // here.
  json[7] = "symbol,round_lot,etf,fund_family,financial_status";
  // A JSON number may not have a leading zero, so 0100 is written as the text "0100" while the 0
  // of ZRO stays bare. The mark X is neither true nor false and is quoted as well. EMP has an
  // empty round lot and status, which come out as null just like the columns that a fund or a
  // symbol from a file does not have. The quotes in the family of AAAAX are escaped with a
  // backslash, where csv doubles them. The last object, MINE, has no comma after it.
  runCase({.name = "json",
           .args = json,
           .files = {{"mine.txt", "MINE\n"}},
           .source = Source::kDirectory,
           .answers = answers,
           .wantOut = progress + created(),
           .wantOutput =
               "[\n"
               "{\"symbol\":\"NRM\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":\"normal\"},\n"
               "{\"symbol\":\"DEF\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":\"deficient\"},\n"
               "{\"symbol\":\"DEL\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":\"delinquent\"},\n"
               "{\"symbol\":\"BNK\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":\"bankrupt\"},\n"
               "{\"symbol\":\"DFB\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":"
               "\"deficient+bankrupt\"},\n"
               "{\"symbol\":\"DFD\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":"
               "\"deficient+delinquent\"},\n"
               "{\"symbol\":\"DLB\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":"
               "\"delinquent+bankrupt\"},\n"
               "{\"symbol\":\"ALL\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":"
               "\"deficient+delinquent+bankrupt\"},\n"
               "{\"symbol\":\"UNK\",\"round_lot\":50,\"etf\":true,"
               "\"fund_family\":null,\"financial_status\":\"Z\"},\n"
               "{\"symbol\":\"EMP\",\"round_lot\":null,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":null},\n"
               "{\"symbol\":\"BRK-B\",\"round_lot\":100,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":null},\n"
               "{\"symbol\":\"ODD\",\"round_lot\":\"0100\",\"etf\":\"X\","
               "\"fund_family\":null,\"financial_status\":null},\n"
               "{\"symbol\":\"ZRO\",\"round_lot\":0,\"etf\":false,"
               "\"fund_family\":null,\"financial_status\":null},\n"
               "{\"symbol\":\"GLD\",\"round_lot\":10,\"etf\":true,"
               "\"fund_family\":null,\"financial_status\":null},\n"
               "{\"symbol\":\"AAAAX\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":\"Deutsche \\\"DWS\\\", Inc.\","
               "\"financial_status\":null},\n"
               "{\"symbol\":\"MMMXX\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":\"Money Family\",\"financial_status\":null},\n"
               "{\"symbol\":\"MSSXX\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":\"Money Family\",\"financial_status\":null},\n"
               "{\"symbol\":\"UITXX\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":\"UIT Co\",\"financial_status\":null},\n"
               "{\"symbol\":\"CTXXX\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":\"CT Co\",\"financial_status\":null},\n"
               "{\"symbol\":\"MINE\",\"round_lot\":null,\"etf\":null,"
               "\"fund_family\":null,\"financial_status\":null}\n"
               "]\n"});
}

// An empty name is a name the directory gives, written as an empty text;
// a symbol from a file has none.
TEST(ColumnsTest, AnEmptyNameIsAnEmptyText) {
  // NONAME comes from an exchange file and NONAX from the fund list, so the empty name is checked
  // for both kinds of row. An empty round lot or status, by contrast, is null in the json run
  // above, so the name cannot share that rule. The std::string in wantOut is needed because two
  // string literals cannot be joined with +.
  runCase({.name = "json",
           .args = {"-q", "--funds", "--format", "json", "--columns",
                    "symbol,name", "-o", "out.txt", "mine.txt"},
           .files = {{"mine.txt", "MINE\n"}},
           .source = Source::kDirectory,
           .answers = {{kNasdaqListedPath,
                        {200, directoryFile(kNasdaqListedHeader,
                                            {"NONAME||Q|N|N|100|N|N"}, "\n")}},
                       {kFundsListPath,
                        {200, fundsFile({"NONAX||Family|MF|O|Agent"})}}},
           .wantOut = "Downoading NASDAQ symbols...\n" +
                      std::string("Downloading mutual fund symbols...\n") +
                      created(),
           .wantOutput = "[\n{\"symbol\":\"NONAME\",\"name\":\"\"},\n"
                         "{\"symbol\":\"NONAX\",\"name\":\"\"},\n"
                         "{\"symbol\":\"MINE\",\"name\":null}\n]\n"});
}

// Filled during static initialization from kFundRows and, through fundsFile, kFundsHeader. Objects
// at this level are initialized in the order they are defined in the file, so this one must stay
// below both; above them it would read strings that are not yet constructed.
const std::map<std::string, Answer> kThreeFiles = {
    {kNasdaqListedPath, {200, nasdaqListed()}},
    {kOtherListedPath, {200, otherListed()}},
    {kFundsListPath, {200, fundsFile(kFundRows)}}};

// A std::string and not a literal, so that the cases can write a literal + kFundsLine. It comes
// last in their progress text, since the funds are downloaded after the exchanges.
const std::string kFundsLine = "Downloading mutual fund symbols...\n";

// The mutual fund list after the exchanges asked for, in its order, with
// the types, notations and rules of every run.
TEST(FundsTest, TheFundsAfterTheExchanges) {
  // The rows of kFundRows in their order, without the test fund. Each symbol is followed by a
  // space, the last one too, so this text can be joined to the symbols of the exchanges as it
  // stands.
  const std::string funds = "AAAAX MMMXX MSSXX UITXX CTXXX ";
  // Makes a case from what differs between the runs. Every case is given all three files, and
  // `requests` lists the paths a run should ask for: the funds alone must not cause an exchange
  // file to be fetched.
  const auto row = [&](const char* name, std::vector<std::string> args,
                       const std::string& progress, const std::string& want,
                       std::vector<std::string> requests) {
    // Every case writes to out.txt, so the rows of the table leave it out. `args` was taken by
    // value, which lets it be extended here and then moved into the Case.
    args.insert(args.end(), {"-o", "out.txt"});
    // Designated initializers must follow the order in which Case declares its members, and a
    // member left out keeps its default. No symbols file is given, so the wanted output holds
    // directory symbols only.
    return Case{.name = name,
                .args = std::move(args),
                .source = Source::kDirectory,
                .answers = kThreeFiles,
                .wantOut = progress + created(),
                .wantOutput = want,
                .wantRequests = std::move(requests)};
  };
  // The exchanges come out in a fixed order whatever the order of the options: -nqa still starts
  // with NASDAQ, then AMEX, then NYSE. Five of the six exchanges share one file, which is asked
  // for once, so that case wants seven progress lines but three requests. --types chooses what is
  // written and not what is fetched: with -q and the type fund, the NASDAQ file is still
  // downloaded although AAAAX is the only symbol left. With common,fund the NASDAQ part shrinks
  // from six symbols to AAPL and GOOGL.
  const Case kCases[] = {
      row("the funds alone", {"--funds"}, kFundsLine, funds, {kFundsListPath}),
      row("NASDAQ and the funds", {"--funds", "-q"},
          "Downoading NASDAQ symbols...\n" + kFundsLine,
          "AAPL GOOGL QQQ ACAHW ACAHU ACAHR " + funds,
          {kNasdaqListedPath, kFundsListPath}),
      row("every exchange and the funds",
          {"--funds", "-nqa", "--arca", "--cboe", "--iex"},
          "Downoading NASDAQ symbols...\nDownloading AMEX symbols...\n"
          "Downloading NYSE symbols...\nDownloading NYSE Arca symbols...\n"
          "Downloading Cboe BZX symbols...\nDownloading IEX symbols...\n" +
              kFundsLine,
          "AAPL GOOGL QQQ ACAHW ACAHU ACAHR AA-P IMO XYZ-R AETF BRK-B ABR-PD "
          "AIG-W XYZ-U GE NETF GLD SPY ARCX-W CBOE CETF IEXG IEXE-PA " +
              funds,
          {kNasdaqListedPath, kOtherListedPath, kFundsListPath}),
      row("--types fund", {"--funds", "-q", "--types", "fund"},
          "Downoading NASDAQ symbols...\n" + kFundsLine, "AAAAX ",
          {kNasdaqListedPath, kFundsListPath}),
      row("--types common,fund", {"--funds", "-q", "--types", "common,fund"},
          "Downoading NASDAQ symbols...\n" + kFundsLine, "AAPL GOOGL AAAAX ",
          {kNasdaqListedPath, kFundsListPath}),
      row("--types money-market,uit,other",
          {"--funds", "--types", "money-market,uit,other"}, kFundsLine,
          "MMMXX MSSXX UITXX CTXXX ", {kFundsListPath}),
      // Fund symbols stand as they are in every notation; ETFs left out
      // leave the funds alone.
      row("--rewrite cqs", {"--funds", "--rewrite", "cqs"}, kFundsLine, funds,
          {kFundsListPath}),
      row("-t, --excludeetfs", {"--funds", "-t", "--excludeetfs"}, kFundsLine,
          funds, {kFundsListPath}),
  };
  for (const Case& c : kCases) runCase(c);
  // A fund whose symbol a listing has too: written once, where it first
  // stood, unless -d.
  const std::map<std::string, Answer> repeated = {
      {kNasdaqListedPath, {200, nasdaqListed()}},
      {kFundsListPath,
       {200, fundsFile({"QQQ|Q Fund|Q Family|MF|O|A",
                        "QQQXX|Q Fund X|Q Family|MF|O|A"})}}};
  // QQQ is both a NASDAQ listing and the first fund here. Without -d the fund's QQQ is dropped and
  // the listing keeps its place, third in the output; with -d it appears again after ACAHR. QQQXX
  // begins with the same letters but stays in both runs, which shows that whole symbols are
  // compared.
  for (const bool dupes : {false, true}) {
    std::vector<std::string> args = {"-q", "--funds", "-o", "out.txt"};
    if (dupes) args.push_back("-d");
    // Only the name and the wanted output depend on `dupes`. The progress text is the same, since
    // a dropped duplicate changes neither what is downloaded nor what is reported about it.
    runCase(
        {.name = dupes ? "a fund's symbol twice, -d" : "a fund's symbol twice",
         .args = args,
         .source = Source::kDirectory,
         .answers = repeated,
         .wantOut = "Downoading NASDAQ symbols...\n" + kFundsLine + created(),
         .wantOutput = dupes ? "AAPL GOOGL QQQ ACAHW ACAHU ACAHR QQQ QQQXX "
                             : "AAPL GOOGL QQQ ACAHW ACAHU ACAHR QQQXX "});
  }
}

// The changes are told by symbols alone: an old output with other columns,
// in another order, gives none when its symbols are the same, and the
// symbols that came and went when they are not.
TEST(FundsTest, ChangesWithOtherColumns) {
  // What every csv case must leave in out.txt, whatever the old file held: the columns are those
  // asked for in this run. The rows are the five funds with their type codes turned into words, MS
  // into fund and US into uit.
  const std::string csv =
      "symbol,type\nAAAAX,fund\nMMMXX,money-market\nMSSXX,money-market\n"
      "UITXX,uit\nCTXXX,other\n";
  // The same five rows for the json cases, one object a line with a comma after each but the last.
  const std::string json =
      "[\n{\"symbol\":\"AAAAX\",\"type\":\"fund\"},\n"
      "{\"symbol\":\"MMMXX\",\"type\":\"money-market\"},\n"
      "{\"symbol\":\"MSSXX\",\"type\":\"money-market\"},\n"
      "{\"symbol\":\"UITXX\",\"type\":\"uit\"},\n"
      "{\"symbol\":\"CTXXX\",\"type\":\"other\"}\n]\n";
  // In csv and json the changes have the output's columns, after a column
  // "change": an empty one is its header, or its empty array.
  const std::string noCsvChanges = "change,symbol,type\n";
  // With no rows, an empty line is left between the brackets, and it is part of the text compared.
  const std::string noJsonChanges = "[\n\n]\n";
  // `before` is the old output, which may be in another format than `format`. `added` and
  // `removed` only fill in the line that reports the counts, so they must be kept in step with the
  // rows in `changes` by hand: one added and one removed row go with 1, 1.
  const auto row = [&](const char* name, const char* format,
                       const std::string& before, const std::string& want,
                       const std::string& changes, int added, int removed) {
    // out.txt is both the old side of the comparison and the file this run writes, so its old text
    // has to be read before the new one takes its place. The counts are reported between the line
    // that names the output and the closing line, which is why the text is spelled out in full.
    return Case{.name = name,
                .args = {"--funds", "--format", format, "--columns",
                         "symbol,type", "-o", "out.txt", "--diff", "c.txt"},
                .source = Source::kDirectory,
                .answers = kThreeFiles,
                .wantOut = kFundsLine +
                           "Creating output symbols file: out.txt\n"
                           "Changes written: " +
                           std::to_string(added) + " added, " +
                           std::to_string(removed) +
                           " removed\nSymbols file generation complete\n",
                .outputBefore = before,
                .wantOutput = want,
                .wantFiles = {{"c.txt", changes}}};
  };
  // The old symbols are found by the column's name and not by its place: in the first case they
  // stand second, after a family whose quoted text holds a comma and doubled quotes. No argument
  // tells the old format, so the mixed cases need it recognized from the text. With GONEX and
  // AAAAX before and five funds now, AAAAX is in both, so four are added in the output's order and
  // GONEX follows as removed, giving 4, 1. In the last case the old type is unquoted from csv to
  // com"mon, then escaped again for json.
  const Case kCases[] = {
      row("csv, the family first", "csv",
          "fund_family,symbol\n\"Deutsche \"\"DWS\"\", Inc.\",AAAAX\n"
          "Money Family,MMMXX\nMoney Family,MSSXX\nUIT Co,UITXX\n"
          "CT Co,CTXXX\n",
          csv, noCsvChanges, 0, 0),
      row("csv, every column", "csv",
          kAllColumns + "\nAAAAX,\"A, Class A\",,fund,,,,,,AAAAX,,,F\n"
                        "MMMXX,M,,money-market,,,,,,MMMXX,,,F\n"
                        "MSSXX,M,,money-market,,,,,,MSSXX,,,F\n"
                        "UITXX,U,,uit,,,,,,UITXX,,,F\n"
                        "CTXXX,C,,other,,,,,,CTXXX,,,F\n",
          csv, noCsvChanges, 0, 0),
      row("json, numbers and null", "json",
          "[\n{\"round_lot\":100,\"etf\":null,\"symbol\":\"AAAAX\"},\n"
          "{\"round_lot\":null,\"etf\":false,\"symbol\":\"MMMXX\"},\n"
          "{\"round_lot\":null,\"etf\":true,\"symbol\":\"MSSXX\"},\n"
          "{\"round_lot\":null,\"etf\":null,\"symbol\":\"UITXX\"},\n"
          "{\"round_lot\":null,\"etf\":null,\"symbol\":\"CTXXX\"}\n]\n",
          json, noJsonChanges, 0, 0),
      // A removed symbol's row is what the old output held: none where it
      // had no such column.
      row("csv, one gone and one come", "csv",
          "symbol,fund_family\nAAAAX,F\nGONEX,F\nMMMXX,F\nMSSXX,F\n"
          "UITXX,F\n",
          csv, "change,symbol,type\nadded,CTXXX,other\nremoved,GONEX,\n", 1, 1),
      row("csv from json, the old type kept", "csv",
          "[\n{\"type\":\"common\",\"symbol\":\"GONEX\"},\n"
          "{\"symbol\":\"AAAAX\",\"type\":\"fund\"}\n]\n",
          csv,
          "change,symbol,type\nadded,MMMXX,money-market\nadded,MSSXX,"
          "money-market\nadded,UITXX,uit\nadded,CTXXX,other\n"
          "removed,GONEX,common\n",
          4, 1),
      row("json from csv, a quoted name dropped and the type kept", "json",
          "name,symbol,type\n\"Gone, Inc.\",GONEX,\"com\"\"mon\"\n"
          "x,AAAAX,fund\nx,MMMXX,money-market\nx,MSSXX,money-market\n"
          "x,UITXX,uit\nx,CTXXX,other\n",
          json,
          "[\n{\"change\":\"removed\",\"symbol\":\"GONEX\",\"type\":"
          "\"com\\\"mon\"}\n]\n",
          0, 1),
  };
  for (const Case& c : kCases) runCase(c);
}

// A mutual fund list not in its shape fails the run after the exchanges
// downloaded well, and the old output stays.
TEST(FundsTest, AFundListNotInItsShape) {
  // The start of every message wanted below; each case adds the rest, beginning with its colon.
  const std::string url = "<host>/mfundslist.txt";
  // Starts as a list that would be accepted, so that after the next line the missing column is the
  // one thing wrong with it: the rows still have six fields and the footer is there.
  std::string renamed = fundsFile(kFundRows);
  // 16 is the length of "Fund Family Name", and the first match is in the header line. If the
  // header no longer held that name, find would return npos and replace would throw
  // std::out_of_range, so the case cannot go on unnoticed with an unchanged list.
  renamed.replace(renamed.find("Fund Family Name"), 16, "Family");
  const auto row = [&](const char* name, Answer funds, const std::string& why) {
    // The NASDAQ answer and good.txt are well formed in every case, which leaves the fund list as
    // the only cause of the failure. Both progress lines are wanted before the error line, so the
    // failure must not come until the funds are reached.
    return downloadFails(
        {.name = name,
         .args = {"-q", "--funds", "-o", "out.txt", "good.txt"},
         .files = {{"good.txt", "AAA BBB\n"}},
         .source = Source::kDirectory,
         .answers = {{kNasdaqListedPath, {200, nasdaqListed()}},
                     {kFundsListPath, std::move(funds)}}},
        "Downoading NASDAQ symbols...\n" + kFundsLine +
            "Symbols downloading error\n",
        url + why);
  };
  const Case kCases[] = {
      row("no footer: a cut transfer",
          Answer(200, kFundsHeader + "\r\n" + kFundRows[0] + "\r\n"),
          ": no \"File Creation Time:\" line: the file was cut short"),
      row("a column renamed", Answer(200, renamed),
          ": no column \"Fund Family Name\" in the header line"),
      row("a short row", Answer(200, fundsFile({"AAAAX|Alpha Fund|MS"})),
          ": line 2: 3 fields where the header names 6"),
      row("the exchanges' header",
          Answer(200, directoryFile(kNasdaqListedHeader, {}, "\n")),
          ": no column \"Fund Symbol\" in the header line"),
      row("404", Answer(404, "<html>gone</html>"), ": HTTP status 404"),
  };
  for (const Case& c : kCases) runCase(c);
}

}  // namespace
