// Listings to serve in tests: the listing host's request paths and format,
// and files shaped like the symbol directory's.
#ifndef SYMLIST_TESTS_LISTINGS_H_
#define SYMLIST_TESTS_LISTINGS_H_

#include <string>
#include <vector>

inline const std::string kNasdaqPath = "//asp/symbols.asp?exchange=Q&start=0";
inline const std::string kAmexPath = "//asp/symbols.asp?exchange=1&start=0";
inline const std::string kNysePath = "//asp/symbols.asp?exchange=N&start=0";

// A listing with two header rows, then a row for each symbol, CR LF line ends.
inline std::string listing(const std::vector<std::string>& symbols) {
  std::string text = "\"Name\",\"Symbol\",\"LastSale\"\r\n\"x\",\"y\"\r\n";
  for (const auto& s : symbols) {
    text += "\"" + s + " Inc.\",\"" + s + "\",\"12.5\",\"n/a\"\r\n";
  }
  return text;
}

// A listing of 5000 symbols that start with `prefix`.
inline std::string listingOf5000(const std::string& prefix) {
  std::vector<std::string> symbols;
  for (int i = 0; i < 5000; ++i) symbols.push_back(prefix + std::to_string(i));
  return listing(symbols);
}

// The listing that shows every rule of the listing format at once.
inline const std::string kWorkedExample =
    "Symbol list\n"
    "\"Name\",\"Symbol\",\"Market\"\n"
    "\"Alpha Co\",\"AAA\",\"x\"\n"
    "\"Bravo Co\",\"BBB/A\",\"y\"\n"
    "\"Charlie Co\", \"CCC\"\n"
    "\"Delta Co\",\"DDD^B\"\n"
    "\"Echo Co\",\"EEE:E\"\n"
    "\"Foxtrot Co\",\"\"\n";

// Lines joined with `eol` after each.
inline std::string lines(const std::vector<std::string>& all,
                         const std::string& eol = "\n") {
  std::string text;
  for (const auto& line : all) text += line + eol;
  return text;
}

inline const std::string kNasdaqListedHeader =
    "Symbol|Security Name|Market Category|Test Issue|Financial Status|"
    "Round Lot Size|ETF|NextShares";
inline const std::string kOtherListedHeader =
    "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|Round Lot Size|"
    "Test Issue|NASDAQ Symbol";
// The request paths of the directory's files, below the SymDir folder that
// the tests set SYMLIST_SYMBOL_DIRECTORY to.
inline const std::string kNasdaqListedPath = "/SymDir/nasdaqlisted.txt";
inline const std::string kOtherListedPath = "/SymDir/otherlisted.txt";
inline const std::string kFundsListPath = "/SymDir/mfundslist.txt";
inline const std::string kSecTickersPath = "/files/company_tickers_exchange.json";

inline const std::string kDirectoryFooter =
    "File Creation Time: 1216202605:00|||||||";

// A directory file: the header, the rows and the footer, each ended by `eol`.
inline std::string directoryFile(const std::string& header,
                                 const std::vector<std::string>& rows,
                                 const std::string& eol) {
  std::vector<std::string> all{header};
  all.insert(all.end(), rows.begin(), rows.end());
  all.push_back(kDirectoryFooter);
  return lines(all, eol);
}

// nasdaqlisted.txt, CR LF: common stock, a share class, an ETF, a warrant,
// a unit, a right and a test issue. Gives AAPL GOOGL QQQ ACAHW ACAHU ACAHR.
inline const std::vector<std::string> kNasdaqListedRows = {
    "AAPL|Apple Inc. - Common Stock|Q|N|N|100|N|N",
    "GOOGL|Alphabet Inc. - Class A Common Stock|Q|N|N|100|N|N",
    "QQQ|Invesco QQQ Trust, Series 1|G|N|N|100|Y|N",
    "ZXZZT|NASDAQ TEST STOCK|G|Y|N|100|N|N",
    "ACAHW|Acme \"Growth\" & Co. (Warrant)|S|N|N|100|N|N",
    "ACAHU|Acme \"Growth\" & Co. (Unit)|S|N|D|100|N|N",
    "ACAHR|Acme \"Growth\" & Co. (Right)|S|N|N|100|N|N",
};
inline std::string nasdaqListed() {
  return directoryFile(kNasdaqListedHeader, kNasdaqListedRows, "\r\n");
}

// otherlisted.txt: every exchange code, with ETFs and test issues among
// them, and a code no exchange has; CQS and NASDAQ symbols as the directory
// writes them. By exchange, transformed:
//   AMEX (A)      AA-P IMO XYZ-R AETF(ETF)
//   NYSE (N)      BRK-B ABR-PD AIG-W XYZ-U GE NETF(ETF)
//   Arca (P)      GLD(ETF) SPY(ETF) ARCX-W
//   Cboe BZX (Z)  CBOE CETF(ETF)
//   IEX (V)       IEXG IEXE-PA
// ZVZZT and ZTEST are test issues; XOTH has the unknown code X.
inline const std::vector<std::string> kOtherListedRows = {
    "BRK.B|Berkshire Hathaway Inc. Class B|N|BRK.B|N|100|N|BRK.B",
    "AA$|Alcoa Corp., Preferred|A|AAp|N|100|N|AA-",
    "ABR$D|Arbor Realty Trust, 6.375% Series D Preferred|N|ABRpD|N|100|N|"
    "ABR-D",
    "GLD|SPDR Gold Shares|P|GLD|Y|100|N|GLD",
    "IMO|Imperial Oil Ltd (\"IOL\") & Co|A|IMO|N|100|N|IMO",
    "AIG.W|American International Group, Inc. Warrants|N|AIG.WS|N|100|N|"
    "AIG+",
    "ZVZZT|NYSE TEST STOCK|N|ZVZZT|N|100|Y|ZVZZT",
    "CBOE|Cboe Global Markets|Z|CBOE|N|100|N|CBOE",
    "IEXG|IEX Listed Co|V|IEXG|N|100|N|IEXG",
    "XYZ.U|XYZ Acquisition Corp, Units|N|XYZ.U|N|100|N|XYZ=",
    "XYZ.R|XYZ Acquisition Corp, Rights|A|XYZr|N|100|N|XYZ^",
    "GE|General Electric Company|N|GE|N|100|N|GE",
    "SPY|SPDR S&P 500 ETF Trust|P|SPY|Y|100|N|SPY",
    "ARCX.W|Arca Listed Co, Warrants|P|ARCX.WS|N|100|N|ARCX+",
    "ZTEST|CBOE TEST STOCK|Z|ZTEST|N|100|Y|ZTEST",
    "CETF|Cboe Listed Fund ETF|Z|CETF|Y|100|N|CETF",
    "IEXE$A|IEX Listed Co, Series A Preferred|V|IEXEpA|N|100|N|IEXE-A",
    "AETF|American Listed Fund ETF|A|AETF|Y|100|N|AETF",
    "NETF|NYSE Listed Fund ETF|N|NETF|Y|100|N|NETF",
    "XOTH|Other Exchange Co|X|XOTH|N|100|N|XOTH",
};
inline std::string otherListed(const std::string& eol = "\r\n") {
  return directoryFile(kOtherListedHeader, kOtherListedRows, eol);
}

// What each exchange gives from the directory fixtures (listings.h), with
// and without ETFs, rewritten and in the listing notation.
struct ExchangeWant {
  std::string option;
  const char* progress;
  const char* all;
  const char* withoutEtfs;
  const char* allUntransformed;
  const char* withoutEtfsUntransformed;
};

inline const std::vector<ExchangeWant> kDirectoryWants = {
    {"-q", "Downoading NASDAQ symbols...", "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
     "AAPL GOOGL ACAHW ACAHU ACAHR ", "AAPL GOOGL QQQ ACAHW ACAHU ACAHR ",
     "AAPL GOOGL ACAHW ACAHU ACAHR "},
    {"-a", "Downloading AMEX symbols...", "AA-P IMO XYZ-R AETF ",
     "AA-P IMO XYZ-R ", "AA^ IMO XYZ/R AETF ", "AA^ IMO XYZ/R "},
    {"-n", "Downloading NYSE symbols...", "BRK-B ABR-PD AIG-W XYZ-U GE NETF ",
     "BRK-B ABR-PD AIG-W XYZ-U GE ", "BRK/B ABR^D AIG/W XYZ/U GE NETF ",
     "BRK/B ABR^D AIG/W XYZ/U GE "},
    {"--arca", "Downloading NYSE Arca symbols...", "GLD SPY ARCX-W ", "ARCX-W ",
     "GLD SPY ARCX/W ", "ARCX/W "},
    {"--cboe", "Downloading Cboe BZX symbols...", "CBOE CETF ", "CBOE ",
     "CBOE CETF ", "CBOE "},
    {"--iex", "Downloading IEX symbols...", "IEXG IEXE-PA ", "IEXG IEXE-PA ",
     "IEXG IEXE^A ", "IEXG IEXE^A "},
};

// Rows of both directory files, one for each rule of the security types and
// its edges; the otherlisted.txt rows are all NYSE's. Each with its type and
// its symbol in the dash notation.
struct TypedRow {
  bool other;
  std::string row;
  const char* type;
  const char* symbol;
};

inline const std::vector<TypedRow> kTypedRows = {
    {false, "AAPL|Apple Inc. - Common Stock|Q|N|N|100|N|N", "common", "AAPL"},
    {false, "QQQ|Invesco QQQ Trust, Series 1|G|N|N|100|Y|N", "etf", "QQQ"},
    {false,
     "AGNCL|AGNC Investment Corp. - Depositary Shares of Series G Preferred "
     "Stock|Q|N|N|100|N|N",
     "preferred", "AGNCL"},
    {false, "XPRF|X Corp - Cumulative Preference Shares|Q|N|N|100|N|N",
     "preferred", "XPRF"},
    {false, "XPFD|X Corp - Series B Pfd.|Q|N|N|100|N|N", "preferred", "XPFD"},
    {false, "AACBW|Artius II Acquisition Inc. - Warrant|G|N|N|100|N|N",
     "warrant", "AACBW"},
    {false, "AACBR|Artius II Acquisition Inc. - Rights|G|N|N|100|N|N", "right",
     "AACBR"},
    // A note, though its fifth character would make it common.
    {false,
     "ABLLL|Abacus Global Management, Inc. - 9.875% Senior Notes due "
     "2028|G|N|N|100|N|N",
     "note", "ABLLL"},
    {false,
     "BHFAL|Brighthouse Financial, Inc. - Junior Subordinated Debentures due "
     "2058|Q|N|N|100|N|N",
     "note", "BHFAL"},
    {false, "ABCDP|ABC Corp - Depositary Shares|Q|N|N|100|N|N", "preferred",
     "ABCDP"},
    {false, "ABCDO|ABC Corp - Series O|Q|N|N|100|N|N", "preferred", "ABCDO"},
    {false, "ABCDN|ABC Corp - Series N|Q|N|N|100|N|N", "preferred", "ABCDN"},
    {false, "ABCDM|ABC Corp - Series M|Q|N|N|100|N|N", "preferred", "ABCDM"},
    {false, "ABCDW|ABC Corp - Series W|Q|N|N|100|N|N", "warrant", "ABCDW"},
    {false, "ABCDR|ABC Corp - Series R|Q|N|N|100|N|N", "right", "ABCDR"},
    {false, "AACBU|Artius II Acquisition Inc. - Units|G|N|N|100|N|N", "unit",
     "AACBU"},
    // Fifth characters that are no code, and a note inside another word.
    {false, "ABCDL|ABC Corp - Class L Shares|Q|N|N|100|N|N", "common", "ABCDL"},
    {false, "ABCDZ|ABC Corp - Class Z Shares|Q|N|N|100|N|N", "common", "ABCDZ"},
    {false,
     "NOTE|FiscalNote Holdings, Inc. - Class A Common Stock|Q|N|N|100|N|N",
     "common", "NOTE"},
    {false, "PACN|Preferred Apartment Co - Common Stock|Q|N|N|100|N|N",
     "common", "PACN"},
    {true,
     "PAC|Preferred Apartment Communities Inc. Common Stock|N|PAC|N|100|N|PAC",
     "common", "PAC"},
    {true, "BRK.B|Berkshire Hathaway Inc. Class B|N|BRK.B|N|100|N|BRK.B",
     "common", "BRK-B"},
    {true,
     "ABR$D|Arbor Realty Trust 6.375% Series D Preferred|N|ABRpD|N|100|N|"
     "ABR-D",
     "preferred", "ABR-PD"},
    {true, "ACHR.W|Archer Aviation Inc. Warrants|N|ACHR.WS|N|100|N|ACHR+",
     "warrant", "ACHR-W"},
    {true, "AIIA.R|AI Infrastructure Corp Rights|N|AIIAr|N|100|N|AIIA^",
     "right", "AIIA-R"},
    {true, "AIIA.U|AI Infrastructure Corp Units|N|AIIA.U|N|100|N|AIIA=", "unit",
     "AIIA-U"},
    {true, "NXG.V|NXG Fund Rights when issued|N|NXGrw|N|100|N|NXG^#", "right",
     "NXG-V"},
    {true, "ABC.W|ABC Corp when issued|N|ABCw|N|100|N|ABC#", "other", "ABC-W"},
    {true, "ABC.C|ABC Corp called|N|ABC.CL|N|100|N|ABC*", "other", "ABC-C"},
    {true,
     "AFGB|American Financial Group 5.875% Subordinated Debentures due "
     "2059|N|AFGB|N|100|N|AFGB",
     "note", "AFGB"},
    {true, "SPYX|SPDR Fund ETF|N|SPYX|Y|100|N|SPYX", "etf", "SPYX"},
};

// The rows of kTypedRows as a directory file: otherlisted.txt, LF line
// ends, when `other`, else nasdaqlisted.txt, CR LF.
inline std::string typedDirectoryFile(bool other) {
  std::vector<std::string> rows;
  for (const TypedRow& r : kTypedRows) {
    if (r.other == other) rows.push_back(r.row);
  }
  return other ? directoryFile(kOtherListedHeader, rows, "\n")
               : directoryFile(kNasdaqListedHeader, rows, "\r\n");
}

#endif  // SYMLIST_TESTS_LISTINGS_H_
