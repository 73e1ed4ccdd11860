// End to end: the SEC's ticker file as a second source. The join of the
// cik and issuer columns on each notation, --otc with each choice of
// listings, formats, notations, types and duplicates, the labels, the
// settings, and every refusal and failure, on crafted files; and --diff
// across two real copies of consecutive days (tests/data/sec), against an
// independent reading of both.
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "listings.h"

namespace {

// Built from the path that the tests serve, so that the setting, the answer and the expected
// messages name the same file.
const std::string kSecUrl = "<url>" + kSecTickersPath;
// Holds an '@' and no control character, the two things that the refusals below turn on. The last
// test looks for the same text in the User-Agent header.
const std::string kContact = "Jane Doe jane@example.com";

// The SEC's layout, with `rows` as its data.
std::string secFile(
    const std::vector<std::string>& rows,
    const std::string& fields = R"("cik","name","ticker","exchange")") {
  // The rows go in as raw JSON, unchecked, so a test can pass broken ones. The byte positions in
  // the expected errors depend on this exact layout: with the default fields, the text up to and
  // including the '[' of "data" is 53 bytes, so the first row starts at byte 54.
  std::string text = R"({"fields":[)" + fields + R"(],"data":[)";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += (i > 0 ? "," : "") + rows[i];
  }
  return text + "]}";
}

// Tickers of the directory fixtures (listings.h) in the SEC's notation, a
// blank-padded one, the OTC labels, labels of no listing and a ticker seen
// twice.
const std::vector<std::string> kSecRows = {
    R"([320193,"Apple Inc.","AAPL","Nasdaq"])",
    R"([1652044,"Alphabet Inc.","GOOGL ","Nasdaq"])",
    R"([1067983,"BERKSHIRE HATHAWAY INC","BRK-B","NYSE"])",
    R"([1675149,"Alcoa Corp","AA-P","NYSE"])",
    R"([1253986,"Arbor Realty Trust Inc","ABR-PD","NYSE"])",
    R"([5272,"AMERICAN INTERNATIONAL GROUP, INC.","AIG-WT","NYSE"])",
    R"([9990001,"XYZ Acquisition Corp","XYZ-UN","NYSE"])",
    R"([9990001,"XYZ Acquisition Corp","XYZ-RI","NYSE"])",
    R"([40545,"GENERAL ELECTRIC CO","GE","NYSE"])",
    R"([111,"Pink Co","PINKX","OTC"])",
    R"([222,"Qx \"Best\" Co","QXQX","OTC Markets OTCQX"])",
    R"([333,"Null Co","NULCO",null])",
    R"([444,"Empty Co","EMPCO",""])",
    R"([555,"Odd Co","ODDCO","Moon"])",
    R"([666,"Second Co","PINKX","OTC"])",
    R"([7,"Seven Co","SEVN","OTC"])",
};

// Serves both directory files along with the SEC's, even to a run that should not fetch them, so
// that a needless download shows up in the requests and not as a failed one.
std::map<std::string, Answer> answers(const std::string& sec) {
  return {{kNasdaqListedPath, {200, nasdaqListed()}},
          {kOtherListedPath, {200, otherListed()}},
          {kSecTickersPath, {200, sec}}};
}

// An empty contact leaves the variable unset instead of setting it to nothing; the "no contact"
// case needs that.
RunOptions withSec(const std::string& contact = kContact) {
  RunOptions options;
  options.env["SYMLIST_SEC_TICKERS"] = kSecUrl;
  if (!contact.empty()) options.env["SYMLIST_SEC_CONTACT"] = contact;
  return options;
}

// Comes first in each expected output, since the SEC's file is downloaded before the listings.
const char kSecLine[] = "Downloading SEC company tickers...\n";
// Two progress lines but a single request: both exchanges come out of the one file at
// kOtherListedPath.
const char kAmexNyse[] =
    "Downloading AMEX symbols...\nDownloading NYSE symbols...\n";

// The cik and issuer of each directory row in the SEC's notation, with
// every notation of its symbol; a symbol of a file byte for byte; the OTC
// rows after the exchanges.
TEST(SecTickersTest, TheJoinOnEachNotation) {
  // The part of each csv row after the symbol, in output order: ten directory rows, three OTC rows
  // and two from mine.txt. It is the same for each notation, since the join must not depend on how
  // the symbol is printed. PINKX has two rows in the file and takes the first, cik 111 and not
  // 666. NULCO's label is null, so it gets its cik and issuer but no exchange, while ZZZZ is not
  // in the file and gets nothing.
  const std::string joined =
      "AMEX,1675149,Alcoa Corp\n"
      "AMEX,,\n"
      "AMEX,9990001,XYZ Acquisition Corp\n"
      "AMEX,,\n"
      "NYSE,1067983,BERKSHIRE HATHAWAY INC\n"
      "NYSE,1253986,Arbor Realty Trust Inc\n"
      "NYSE,5272,\"AMERICAN INTERNATIONAL GROUP, INC.\"\n"
      "NYSE,9990001,XYZ Acquisition Corp\n"
      "NYSE,40545,GENERAL ELECTRIC CO\n"
      "NYSE,,\n"
      "OTC,111,Pink Co\n"
      "OTC,222,\"Qx \"\"Best\"\" Co\"\n"
      "OTC,7,Seven Co\n"
      ",333,Null Co\n"
      ",,\n";
  // The ten directory symbols as each notation prints them, in the order of the first ten lines of
  // `joined`. The third, for example, is XYZ-R, XYZ/R, XYZr, XYZ^ or XYZ-RI, and each must find
  // the SEC's XYZ-RI.
  static const struct {
    const char* notation;
    std::vector<std::string> symbols;
  } kCases[] = {
      {"dash",
       {"AA-P", "IMO", "XYZ-R", "AETF", "BRK-B", "ABR-PD", "AIG-W", "XYZ-U",
        "GE", "NETF"}},
      {"none",
       {"AA^", "IMO", "XYZ/R", "AETF", "BRK/B", "ABR^D", "AIG/W", "XYZ/U", "GE",
        "NETF"}},
      {"cqs",
       {"AAp", "IMO", "XYZr", "AETF", "BRK.B", "ABRpD", "AIG.WS", "XYZ.U", "GE",
        "NETF"}},
      {"nasdaq",
       {"AA-", "IMO", "XYZ^", "AETF", "BRK.B", "ABR-D", "AIG+", "XYZ=", "GE",
        "NETF"}},
      {"yahoo",
       {"AA-P", "IMO", "XYZ-RI", "AETF", "BRK-B", "ABR-PD", "AIG-WT", "XYZ-UN",
        "GE", "NETF"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> symbols = c.symbols;
    // These five do not vary with the notation: OTC tickers and the words of a file are printed as
    // they stand. The GE in mine.txt adds no row, as the NYSE has already given it.
    for (const char* otc : {"PINKX", "QXQX", "SEVN"}) symbols.push_back(otc);
    for (const char* mine : {"NULCO", "ZZZZ"}) symbols.push_back(mine);
    std::istringstream rest(joined);
    std::string want = "symbol,exchange,cik,issuer\n", line;
    // Pairs the n-th symbol with the n-th line, so both lists must keep the same order and length:
    // "AA-P" and "AMEX,1675149,Alcoa Corp" make "AA-P,AMEX,1675149,Alcoa Corp".
    for (const std::string& symbol : symbols) {
      std::getline(rest, line);
      want += symbol + "," + line + "\n";
    }
    runCase({.name = c.notation,
             .args = {"-na", "--otc", "--rewrite", c.notation, "--format",
                      "csv", "--columns", "symbol,exchange,cik,issuer", "-o",
                      "out.txt", "mine.txt"},
             .files = {{"mine.txt", "NULCO ZZZZ GE"}},
             .source = Source::kDirectory,
             .answers = answers(secFile(kSecRows)),
             .options = withSec(),
             .wantOut = std::string(kSecLine) + kAmexNyse + created(),
             .wantOutput = want,
             .wantRequests =
                 std::vector<std::string>{kSecTickersPath, kOtherListedPath}});
  }
}

// Each choice of listings, formats, types and duplicates with --otc; the
// SEC's file fetched once, before the listings, and only when asked for.
TEST(SecTickersTest, TheOtcListing) {
  // Of these rows, only PINKX, QXQX and SEVN count as OTC, in the file's order. The label need
  // only start with "OTC", as QXQX's does, while null, an empty label and "Moon" do not count.
  const std::string sec = secFile(kSecRows);
  // With -d, SEVN and AAPL from mine.txt appear a second time but PINKX still appears once: its
  // second row in the SEC's file is dropped whatever the option says. The json case shows a null
  // type for OTC symbols, which is why --types common leaves them out.
  static const struct {
    const char* name;
    std::vector<std::string> args;
    std::string progress;
    std::string want;
    std::vector<std::string> requests;
  } kCases[] = {
      {"--otc alone",
       {"--otc"},
       kSecLine,
       "PINKX QXQX SEVN ",
       {kSecTickersPath}},
      {"with NASDAQ and a file, duplicates kept",
       {"-d", "--otc", "-q", "mine.txt"},
       kSecLine + std::string("Downoading NASDAQ symbols...\n"),
       "AAPL GOOGL QQQ ACAHW ACAHU ACAHR PINKX QXQX SEVN SEVN AAPL ",
       {kSecTickersPath, kNasdaqListedPath}},
      {"with NASDAQ and a file, duplicates dropped",
       {"--otc", "-q", "mine.txt"},
       kSecLine + std::string("Downoading NASDAQ symbols...\n"),
       "AAPL GOOGL QQQ ACAHW ACAHU ACAHR PINKX QXQX SEVN ",
       {kSecTickersPath, kNasdaqListedPath}},
      {"every notation leaves OTC symbols as the SEC writes them",
       {"--otc", "-t"},
       kSecLine,
       "PINKX QXQX SEVN ",
       {kSecTickersPath}},
      {"--excludeetfs leaves them alone",
       {"--otc", "--excludeetfs"},
       kSecLine,
       "PINKX QXQX SEVN ",
       {kSecTickersPath}},
      {"--types leaves them out",
       {"--otc", "-q", "--types", "common"},
       kSecLine + std::string("Downoading NASDAQ symbols...\n"),
       "AAPL GOOGL ",
       {kSecTickersPath, kNasdaqListedPath}},
      {"lines",
       {"--otc", "--lines"},
       kSecLine,
       "PINKX\nQXQX\nSEVN\n",
       {kSecTickersPath}},
      {"json with the company columns",
       {"--otc", "--format", "json", "--columns",
        "symbol,exchange,type,name,cik,issuer"},
       kSecLine,
       "[\n"
       R"({"symbol":"PINKX","exchange":"OTC","type":null,"name":"Pink Co","cik":111,"issuer":"Pink Co"},)"
       "\n"
       R"({"symbol":"QXQX","exchange":"OTC","type":null,"name":"Qx \"Best\" Co","cik":222,"issuer":"Qx \"Best\" Co"},)"
       "\n"
       R"({"symbol":"SEVN","exchange":"OTC","type":null,"name":"Seven Co","cik":7,"issuer":"Seven Co"})"
       "\n]\n",
       {kSecTickersPath}},
      {"a plain run does not fetch it",
       {"-q"},
       "Downoading NASDAQ symbols...\n",
       "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
       {kNasdaqListedPath}},
      {"csv without a company column does not fetch it",
       {"-q", "--format", "csv", "--columns", "symbol,exchange"},
       "Downoading NASDAQ symbols...\n",
       "symbol,exchange\nAAPL,NASDAQ\nGOOGL,NASDAQ\nQQQ,NASDAQ\n"
       "ACAHW,NASDAQ\nACAHU,NASDAQ\nACAHR,NASDAQ\n",
       {kNasdaqListedPath}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.args;
    // Goes at the end, after any mine.txt, because the cases list only the arguments that set them
    // apart.
    args.insert(args.end(), {"-o", "out.txt"});
    // mine.txt is there in each case but is read only where the arguments name it.
    runCase({.name = c.name,
             .args = args,
             .files = {{"mine.txt", "SEVN AAPL"}},
             .source = Source::kDirectory,
             .answers = answers(sec),
             .options = withSec(),
             .wantOut = c.progress + created(),
             .wantOutput = c.want,
             .wantRequests = c.requests});
  }
  // The mutual funds come after OTC.
  runCase({.name = "with the funds",
           .args = {"--funds", "--otc", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = {{kFundsListPath,
                        {200,
                         "Fund Symbol|Fund Name|Fund Family Name|Type|"
                         "Category|Pricing Agent\r\nAAAAX|Alpha Fund|Fam|MS|"
                         "O|Agent\r\nFile Creation Time: 1216202605:00|||||"
                         "\r\n"}},
                       {kSecTickersPath, {200, sec}}},
           .options = withSec(),
           .wantOut = std::string(kSecLine) +
                      "Downloading mutual fund symbols...\n" + created(),
           .wantOutput = "PINKX QXQX SEVN AAAAX ",
           .wantRequests =
               std::vector<std::string>{kSecTickersPath, kFundsListPath}});
  // A listing host's symbols join by their dash rewrite; its OTC twin
  // (EEE-PE) is a duplicate.
  runCase({.name = "a listing host",
           .args = {"-q", "--otc", "--format", "csv", "--columns", "symbol,cik",
                    "-o", "out.txt"},
           .source = Source::kListingHost,
           .answers = {{kNasdaqPath, {200, kWorkedExample}},
                       {kSecTickersPath,
                        {200, secFile({R"([1,"A","AAA","Nasdaq"])",
                                       R"([2,"B","BBB-A","Nasdaq"])",
                                       R"([4,"D","DDD-PB","Nasdaq"])",
                                       R"([5,"E","EEE-PE","OTC"])"})}}},
           .options = withSec(),
           .wantOut = kSecLine + std::string("Downoading NASDAQ symbols...\n") +
                      created(),
           .wantOutput = "symbol,cik\nBBB-A,2\nDDD-PB,4\nEEE-PE,5\n,\n"});
}

// What is refused before any download, and what fails the download (the
// SEC's file comes first, so no listing is fetched after it fails): the
// output as it was, status 1, the reason.
TEST(SecTickersTest, RefusalsAndFailures) {
  // The explanation that ends each refusal of a contact; the cases differ only in the words before
  // it.
  const std::string why =
      " (the SEC asks each program that downloads its files for a name and "
      "an e-mail address, as in \"Jane Doe jane@example.com\")\n";
  // Starts each message about a failed download. The positions in these messages count from 1. In
  // the nested case the row's '[' is byte 54, so the inner '[' is byte 57. The cut file has 58
  // bytes and is reported at 59, just past its end. In the long string the first N is byte 58, so
  // the 4097th, the first over the cap, is byte 4154, and the message names the byte after it.
  const std::string file = "<url>" + kSecTickersPath;
  static const struct {
    const char* name;
    std::string contact;
    Answer answer;
    std::string progress;
    std::string reason;
  } kCases[] = {
      {"no contact", "", {}, "", "SYMLIST_SEC_CONTACT: not set" + why},
      {"a contact without '@'",
       "Jane Doe",
       {},
       "",
       "SYMLIST_SEC_CONTACT: the value holds no e-mail address (no '@')" + why},
      {"a contact with a control character",
       "Jane\tjane@example.com",
       {},
       "",
       "SYMLIST_SEC_CONTACT: a control character in the value" + why},
      {"403",
       kContact,
       {403, "<html>Undeclared</html>"},
       kSecLine,
       file + ": HTTP status 403 (the SEC refuses a program it cannot tell "
              "apart: SYMLIST_SEC_CONTACT names you to it)\n"},
      {"an HTML page",
       kContact,
       {200, "<!DOCTYPE html><html></html>"},
       kSecLine,
       file + ": not the SEC's ticker file: the file is no JSON object "
              "(byte 1)\n"},
      {"a cut file",
       kContact,
       {200, R"({"fields":["cik","name","ticker","exchange"],"data":[[1,"A)"},
       kSecLine,
       file + ": not the SEC's ticker file: the file is cut short in a "
              "string (byte 59)\n"},
      {"a row of another length",
       kContact,
       {200, secFile({R"([1,"A","AAA","OTC"])", R"([2,"B","BBB"])"})},
       kSecLine,
       file + ": not the SEC's ticker file: row 2 of \"data\": 3 values, "
              "where \"fields\" names 4\n"},
      {"a cik in quotes",
       kContact,
       {200, secFile({R"(["0000320193","Apple Inc.","AAPL","Nasdaq"])"})},
       kSecLine,
       file + ": not the SEC's ticker file: row 1 of \"data\": the cik is "
              "no whole number\n"},
      {"a cik with a fraction",
       kContact,
       {200, secFile({R"([1.5,"A","AAA","OTC"])"})},
       kSecLine,
       file + ": not the SEC's ticker file: row 1 of \"data\": the cik is "
              "no whole number\n"},
      {"a ticker that is no string",
       kContact,
       {200, secFile({R"([1,"A",7,"OTC"])"})},
       kSecLine,
       file + ": not the SEC's ticker file: row 1 of \"data\": the ticker "
              "is no string\n"},
      {"a field missing",
       kContact,
       {200, secFile({R"([1,"A","AAA"])"}, R"("cik","name","ticker")")},
       kSecLine,
       file + ": not the SEC's ticker file: no field \"exchange\" in "
              "\"fields\"\n"},
      {"a value nested in a row",
       kContact,
       {200, secFile({R"([1,["A"],"AAA","OTC"])"})},
       kSecLine,
       file + ": not the SEC's ticker file: a value of a row is an array or "
              "object (byte 57)\n"},
      {"a string past the cap",
       kContact,
       {200,
        secFile({"[1,\"" + std::string(5000, 'N') + "\",\"AAA\",\"OTC\"]"})},
       kSecLine,
       file + ": not the SEC's ticker file: a string of more than 4096 "
              "bytes (byte 4155)\n"},
  };
  for (const auto& c : kCases) {
    // A case without a progress line is one that stops at the contact, before any download, so it
    // must make no request at all. The others must make exactly one: the NYSE's file is served
    // too, but must not be fetched once the SEC's has failed.
    const bool refused = c.progress.empty();
    // The progress goes to standard output and ends with the general error line, while the reason
    // goes to standard error.
    runCase({.name = c.name,
             .args = {"-n", "--otc", "-o", "out.txt"},
             .source = Source::kDirectory,
             .answers = {{kOtherListedPath, {200, otherListed()}},
                         {kSecTickersPath, c.answer}},
             .options = withSec(c.contact),
             .wantOut = c.progress + "Symbols downloading error\n",
             .wantErr = "symlist: " + c.reason,
             .wantStatus = 1,
             .wantRequests =
                 refused ? std::vector<std::string>{}
                         : std::vector<std::string>{kSecTickersPath}});
  }
  // The answers themselves, served in place of the file.
  static const struct {
    const char* name;
    Answer answer;
    std::string reason;
  } kAnswers[] = {
      {"429 with Retry-After",
       [] {
         // A lambda, because the headers are set on an Answer already made, which a plain
         // initializer in the table has no room for. The 600 has to come back in the message as
         // the seconds to wait.
         Answer a(429, "slow down");
         a.headers = "Retry-After: 600\r\n";
         return a;
       }(),
       file + ": HTTP status 429 (the server asks to wait 600 seconds "
              "before the next request)\n"},
  };
  // --otc is the only source asked for here, so the SEC's path is the only one served.
  for (const auto& c : kAnswers) {
    runCase({.name = c.name,
             .args = {"--otc", "-o", "out.txt"},
             .source = Source::kDirectory,
             .answers = {{kSecTickersPath, c.answer}},
             .options = withSec(),
             .wantOut = std::string(kSecLine) + "Symbols downloading error\n",
             .wantErr = "symlist: " + c.reason,
             .wantStatus = 1});
  }
  // The fields in another order, and members symlist does not read.
  runCase({.name = "fields in another order",
           .args = {"--otc", "--format", "csv", "--columns",
                    "symbol,cik,issuer", "-o", "out.txt"},
           .source = Source::kDirectory,
           .answers = {{kSecTickersPath,
                        {200, R"({"note":{"a":[1,2]},"fields":["exchange",)"
                              R"("ticker","cik","name"],"data":[["OTC",)"
                              R"("ABCD",12,"Abcd Co"],[null,"EFGH",13,)"
                              R"("Efgh Co"]]})"}}},
           .options = withSec(),
           .wantOut = std::string(kSecLine) + created(),
           .wantOutput = "symbol,cik,issuer\nABCD,12,Abcd Co\n"});
}

// The OTC tickers of a real copy, as an independent reading finds them:
// each row's ticker, trimmed, its first row alone, where the label starts
// with "OTC".
std::set<std::string> otcTickers(const std::string& path) {
  // A copy that cannot be opened reads as empty text and so gives an empty set.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  // Matches one row with its values in the order cik, name, ticker, exchange and no blanks between
  // them. Group 2 is the ticker without its quotes; group 3 is the label with them, or null. The
  // alternative \\. steps over an escaped quote, so that a name such as "Qx \"Best\" Co" does not
  // end early. The raw string needs its own delimiter because the pattern itself contains )".
  static const boost::regex kRow(
      R"re(\[(\d+),(?:"(?:[^"\\]|\\.)*"|null),"((?:[^"\\]|\\.)*)",("(?:[^"\\]|\\.)*"|null)\])re");
  // `seen` takes the tickers of all matched rows, not just the OTC ones, so that a first row with
  // another label also shuts out a later OTC row of the same ticker.
  std::set<std::string> seen, otc;
  for (auto it = boost::sregex_iterator(text.begin(), text.end(), kRow);
       it != boost::sregex_iterator(); ++it) {
    std::string ticker = (*it)[2];
    // Trims both ends: in "GOOGL " the last non-blank is at 4, so the erase starts at 5. A ticker
    // of blanks alone ends up empty: the first erase clears it, and npos + 1 is 0 for the second.
    ticker.erase(0, ticker.find_first_not_of(' '));
    ticker.erase(ticker.find_last_not_of(' ') + 1);
    if (!seen.insert(ticker).second) continue;
    // Group 3 still has its opening quote, so this tests the start of the label, and a bare null
    // cannot match.
    if ((*it)[3].str().starts_with("\"OTC")) otc.insert(ticker);
  }
  return otc;
}

// Read in binary, so that the server hands out the copy byte for byte.
std::string readData(const std::string& name) {
  std::ifstream in(std::string(SYMLIST_SOURCE_DIR) + "/tests/data/sec/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// The changes across the pair of consecutive days: the OTC tickers only in
// the second are added, those only in the first removed.
TEST(SecTickersTest, ChangesAcrossConsecutiveDays) {
  const std::string dir = std::string(SYMLIST_SOURCE_DIR) + "/tests/data/sec/";
  // Expected values come from the regex reading in otcTickers, not from symlist, so an error in
  // its own parser cannot hide in both sides of the comparison.
  const std::set<std::string> before =
      otcTickers(dir + "company_tickers_exchange-2024-09-02.json");
  const std::set<std::string> after =
      otcTickers(dir + "company_tickers_exchange-2024-09-03.json");
  // Set differences both ways: from {A, B} to {B, C, D}, added is 2 and removed is 1. A ticker
  // that is OTC on both days counts in neither.
  std::size_t added = 0, removed = 0;
  for (const std::string& t : after) added += before.contains(t) ? 0 : 1;
  for (const std::string& t : before) removed += after.contains(t) ? 0 : 1;
  // Without a change between the two days, the checks below would hold for an empty change list
  // and prove nothing.
  ASSERT_GT(added + removed, 0u);
  // Both runs share this folder: the out.txt that the first leaves is what the second compares
  // with.
  TempDir dir1;
  // One server for each day, with the same path on both, so that only the address in the setting
  // differs between the runs.
  HttpTestServer first, second;
  first.serve(
      kSecTickersPath,
      Answer(200, readData("company_tickers_exchange-2024-09-02.json")));
  second.serve(
      kSecTickersPath,
      Answer(200, readData("company_tickers_exchange-2024-09-03.json")));
  // Calls runSymlist directly because the test needs two runs in one folder, with the same
  // arguments and thus the same out.txt and chg.txt.
  const auto runOn = [&](const HttpTestServer& server) {
    RunOptions options;
    options.env["SYMLIST_SEC_CONTACT"] = kContact;
    options.env["SYMLIST_SEC_TICKERS"] = server.url() + kSecTickersPath;
    return runSymlist(
        {"--quiet", "--otc", "--lines", "--diff", "chg.txt", "-o", "out.txt"},
        dir1.path(), options);
  };
  // The order matters: swapped, the added and removed tickers would change places. Each run must
  // succeed before the test goes on, since the second builds on the first.
  const RunResult one = runOn(first);
  ASSERT_EQ(one.status, 0) << one.err;
  const RunResult two = runOn(second);
  ASSERT_EQ(two.status, 0) << two.err;
  // The SEC hears who asks.
  EXPECT_NE(
      second.lastRequestHeaders().find(
          "User-Agent: symlist/" SYMLIST_VERSION " (" + kContact + ")\r\n"),
      std::string::npos)
      << second.lastRequestHeaders();
  // --quiet suppresses the progress lines that the other tests expect.
  EXPECT_EQ(two.out, "");
  // Read after both runs, so it holds the changes that the second run found.
  std::istringstream changes(readFile(dir1.file("chg.txt")));
  std::set<std::string> plus, minus;
  // The first character tells the two kinds apart, '+' for an added ticker and anything else for a
  // removed one; the rest of the line is the ticker.
  for (std::string line; std::getline(changes, line);) {
    (line[0] == '+' ? plus : minus).insert(line.substr(1));
  }
  // The sizes alone would still agree if a wrong ticker stood in for a right one, so the loops
  // below also check that no added ticker was there on the first day and no removed one is left on
  // the second.
  EXPECT_EQ(plus.size(), added);
  EXPECT_EQ(minus.size(), removed);
  for (const std::string& t : plus) EXPECT_FALSE(before.contains(t)) << t;
  for (const std::string& t : minus) EXPECT_FALSE(after.contains(t)) << t;
  // --lines puts each ticker on a line of its own, so the newlines count the tickers. The output
  // must be the second day's full list, not just its changes.
  std::size_t lines = 0;
  for (char c : readFile(dir1.file("out.txt"))) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, after.size());
}

}  // namespace
