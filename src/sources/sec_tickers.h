// The SEC's ticker file as a source: company_tickers_exchange.json, one
// JSON object whose "fields" name the members of each row of "data":
//   {"fields":["cik","name","ticker","exchange"],
//    "data":[[320193,"Apple Inc.","AAPL","Nasdaq"],...]}
// It gives the company behind each ticker (the cik and issuer columns,
// joined on the symbol in the SEC's notation) and the OTC listing: the
// rows whose exchange label starts with "OTC", in the file's order. It is
// fetched once a run, before the listings (which are joined with it as
// they are read), where the run shows a company column or downloads the
// OTC listing.
#ifndef SYMLIST_SOURCES_SEC_TICKERS_H_
#define SYMLIST_SOURCES_SEC_TICKERS_H_

#include <string>
#include <string_view>

#include "market/companies.h"
#include "net/http_request.h"
#include "sources/downloaded.h"
#include "sources/listing_rules.h"
#include "sources/listing_source.h"
#include "support/error.h"

// A file that is not in the SEC's layout: what is wrong, and where.
class SecFormatError : public Failure {
 public:
  using Failure::Failure;
};

// The caps of the reader: past them the file is refused.
inline constexpr std::size_t kSecMaxString = 4096;  // bytes, as written
inline constexpr std::size_t kSecMaxFields = 64;
inline constexpr int kSecMaxDepth = 8;  // arrays and objects in one another

// Reads the SEC's ticker file `text` into `companies`, a company a ticker,
// the first row of a ticker seen twice kept. The fields are found by name,
// in any order; every row has as many values as there are fields; a cik is
// a whole number, a ticker a string (its blanks around it dropped), a name
// a string or null, an exchange a string or null. Throws SecFormatError
// otherwise, or where a string, the fields or the nesting pass the caps.
void readSecTickers(std::string_view text, Companies& companies);

// Where the SEC serves its ticker file.
inline constexpr char kSecTickersUrl[] =
    "https://www.sec.gov/files/company_tickers_exchange.json";

class SecTickers {
 public:
  static constexpr char kUrlSetting[] = "SYMLIST_SEC_TICKERS";
  static constexpr char kContactSetting[] = "SYMLIST_SEC_CONTACT";

  // The file at the setting's value `url`, asked for on behalf of
  // `contact` (a name and an e-mail address; empty: not set).
  SecTickers(const std::string& url, std::string contact);

  // Throws InternetException naming the setting when the contact is not
  // set, holds no '@' or holds a control byte, or when the URL is refused
  // (UrlPrefix). Asks nothing of the network.
  void check() const;

  // Fetches the file through `request`, with a User-Agent that names the
  // contact, into out.companies; and where `out` has a list for the OTC
  // listing, fills it under `rules`: every OTC row unless rules.types (the
  // file gives no type), each symbol as the file writes it. Throws
  // InternetException when the download fails or the file is not in its
  // layout. REQUIRES: check() does not throw.
  void fetch(CHTTPRequest& request, const ListingRules& rules,
             Downloaded& out) const;

  // The User-Agent of the request: "symlist/VERSION (CONTACT)".
  std::string userAgent() const;

 private:
  UrlPrefix url_;
  std::string contact_;
};

#endif  // SYMLIST_SOURCES_SEC_TICKERS_H_
