#include "sources/listing_source.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contents.h"
#include "listings.h"
#include "net/http_request.h"
#include "sources/listing_host.h"
#include "sources/source_settings.h"
#include "sources/symbol_directory.h"

namespace {

// A request that serves fixed bodies by URL, in two pieces, notes each URL
// it is asked for in `events`, and fails for a URL that it does not know.
class FakeRequest : public CHTTPRequest {
 public:
  FakeRequest(std::map<std::string, std::string> bodies,
              std::vector<std::string>& events)
      : bodies_(std::move(bodies)), events_(events) {}

  void get(const std::string& url, const Sink& sink) override {
    events_.push_back("get " + url);
    const auto found = bodies_.find(url);
    if (found == bodies_.end()) {
      throw InternetException(url + ": HTTP status 404");
    }
    const std::string_view body = found->second;
    sink(body.substr(0, body.size() / 2));
    sink(body.substr(body.size() / 2));
  }

 private:
  std::map<std::string, std::string> bodies_;
  std::vector<std::string>& events_;
};

// What a source's fetch did: the announcements and requests in their
// order, then the symbols in theirs, or the failure.
std::vector<std::string> fetched(const ListingSource& source,
                                 std::map<std::string, std::string> bodies,
                                 const ListingSet& choice,
                                 const ListingRules& rules = {}) {
  std::vector<std::string> events;
  FakeRequest request(std::move(bodies), events);
  Downloaded out(choice, rules.details);
  // Each list is done in turn, after its announcement, and no longer
  // changes afterwards.
  std::vector<std::size_t> sizesWhenDone;
  try {
    source.fetch(
        request, choice, rules,
        [&events](const Listing& row) {
          events.push_back(std::string("announce ") + row.name);
        },
        [&](std::size_t index) {
          EXPECT_EQ(index, sizesWhenDone.size());
          sizesWhenDone.push_back(out.lists[index].size());
        },
        out);
  } catch (const InternetException& e) {
    events.push_back("failed: " + e.reason());
    return events;
  }
  EXPECT_EQ(sizesWhenDone.size(), out.lists.size());
  for (std::size_t list = 0; list < out.lists.size(); ++list) {
    EXPECT_EQ(out.lists[list].size(), sizesWhenDone[list]);
    for (std::size_t i = 0; i < out.lists[list].size(); ++i) {
      std::string event(out.lists[list][i]);
      // With details, each symbol is followed by its name, listing and
      // type.
      if (!out.details.empty()) {
        const SymbolDetails& details = out.details[list];
        const std::optional<SecurityType> type = details.type(i);
        event.append("|")
            .append(detailText(details, Column::kName, i).value_or("-"))
            .append("|")
            .append(listing(out.listings[list]).name)
            .append("|")
            .append(type ? securityType(*type).name : "-");
      }
      events.push_back(std::move(event));
    }
  }
  return events;
}

const std::string kHost = "http://h";

std::string hostUrl(const std::string& path) { return kHost + path; }

TEST(ListingHostTest, FetchesEachExchangeInTheOrderOfWork) {
  const ListingHost host(kHost);
  const std::map<std::string, std::string> bodies = {
      {hostUrl(kNasdaqPath), listing({"AAPL", "BRK/B"})},
      {hostUrl(kAmexPath), listing({"GLD"})},
      {hostUrl(kNysePath), listing({"IBM", "T:W"})},
  };
  EXPECT_EQ(
      fetched(host, bodies, {ListingId::kNyse, ListingId::kNasdaq}),
      (std::vector<std::string>{
          "announce NASDAQ", "get " + hostUrl(kNasdaqPath), "announce NYSE",
          "get " + hostUrl(kNysePath), "AAPL", "BRK-B", "IBM", "T-PW"}));
  // A listing's names are its rows' first fields; it has no types.
  EXPECT_EQ(fetched(host, bodies, {ListingId::kNyse, ListingId::kAmex},
                    {.details = SymbolDetails::kDefaultDetails}),
            (std::vector<std::string>{
                "announce AMEX", "get " + hostUrl(kAmexPath), "announce NYSE",
                "get " + hostUrl(kNysePath), "GLD|GLD Inc.|AMEX|-",
                "IBM|IBM Inc.|NYSE|-", "T-PW|T:W Inc.|NYSE|-"}));
  // A failure in the middle: nothing after it is asked for.
  std::map<std::string, std::string> noAmex = bodies;
  noAmex.erase(hostUrl(kAmexPath));
  EXPECT_EQ(fetched(host, noAmex,
                    {ListingId::kNasdaq, ListingId::kAmex, ListingId::kNyse}),
            (std::vector<std::string>{
                "announce NASDAQ", "get " + hostUrl(kNasdaqPath),
                "announce AMEX", "get " + hostUrl(kAmexPath),
                "failed: " + hostUrl(kAmexPath) + ": HTTP status 404"}));
}

TEST(SymbolDirectoryTest, FetchesEachFileOnceAtTheTurnOfItsFirstExchange) {
  const SymbolDirectory directory(kHost + "/SymDir");
  const std::map<std::string, std::string> bodies = {
      {hostUrl(kNasdaqListedPath), nasdaqListed()},
      {hostUrl(kOtherListedPath), otherListed()},
  };
  EXPECT_EQ(fetched(directory, bodies,
                    {ListingId::kIex, ListingId::kAmex, ListingId::kNasdaq},
                    {.excludeEtfs = true}),
            (std::vector<std::string>{
                "announce NASDAQ", "get " + hostUrl(kNasdaqListedPath),
                "announce AMEX", "get " + hostUrl(kOtherListedPath),
                "announce IEX", "AAPL", "GOOGL", "ACAHW", "ACAHU", "ACAHR",
                "AA-P", "IMO", "XYZ-R", "IEXG", "IEXE-PA"}));
  // What describes each symbol keeps its symbol's place: the exchanges that
  // wait for their turn take theirs along, and --types holds for both.
  EXPECT_EQ(fetched(directory, bodies,
                    {ListingId::kIex, ListingId::kAmex, ListingId::kCboe},
                    {.types = TypeSet{SecurityType::kCommon,
                                      SecurityType::kPreferred},
                     .details = SymbolDetails::kDefaultDetails}),
            (std::vector<std::string>{
                "announce AMEX", "get " + hostUrl(kOtherListedPath),
                "announce Cboe BZX", "announce IEX",
                "AA-P|Alcoa Corp., Preferred|AMEX|preferred",
                "IMO|Imperial Oil Ltd (\"IOL\") & Co|AMEX|common",
                "CBOE|Cboe Global Markets|Cboe BZX|common",
                "IEXG|IEX Listed Co|IEX|common",
                "IEXE-PA|IEX Listed Co, Series A Preferred|IEX|preferred"}));
  // A file that is not in the directory's shape is a failed download.
  EXPECT_EQ(
      fetched(directory, {{hostUrl(kOtherListedPath), "no|header\nat all\n"}},
              {ListingId::kNyse}),
      (std::vector<std::string>{
          "announce NYSE", "get " + hostUrl(kOtherListedPath),
          "failed: " + hostUrl(kOtherListedPath) +
              ": no column \"ACT Symbol\" in the header line"}));
}

// Every exchange alone, mixes and all six, each plain, without ETFs, in the
// listing notation and both: the announcements in the order of work, each
// directory file fetched once, at the turn of its first exchange, and the
// symbols one exchange after another.
TEST(SymbolDirectoryTest, EveryExchangeAndMix) {
  const SymbolDirectory directory(kHost + "/SymDir");
  const std::map<std::string, std::string> bodies = {
      {hostUrl(kNasdaqListedPath), nasdaqListed()},
      {hostUrl(kOtherListedPath), otherListed()},
  };
  // Exchanges by their index in kDirectoryWants (that of kListings).
  static const std::vector<std::vector<std::size_t>> kChoices = {
      {0}, {1}, {2}, {3}, {4}, {5}, {5, 3, 1}, {4, 0}, {5, 4, 3, 2, 1, 0},
  };
  for (const auto& choice : kChoices) {
    for (bool etfs : {true, false}) {
      for (bool dash : {true, false}) {
        ListingSet chosen;
        for (std::size_t i : choice) chosen.add(kListings[i].id);
        std::vector<std::string> want, symbols;
        bool otherFetched = false;
        for (std::size_t i = 0; i < kDirectoryWants.size(); ++i) {
          if (!chosen.contains(kListings[i].id)) continue;
          want.push_back(std::string("announce ") + kListings[i].name);
          if (i == 0) {
            want.push_back("get " + hostUrl(kNasdaqListedPath));
          } else if (!otherFetched) {
            want.push_back("get " + hostUrl(kOtherListedPath));
            otherFetched = true;
          }
          const ExchangeWant& w = kDirectoryWants[i];
          std::istringstream words(
              dash ? (etfs ? w.all : w.withoutEtfs)
                   : (etfs ? w.allUntransformed : w.withoutEtfsUntransformed));
          for (std::string word; words >> word;) symbols.push_back(word);
        }
        want.insert(want.end(), symbols.begin(), symbols.end());
        EXPECT_EQ(fetched(directory, bodies, chosen,
                          {.notation = dash ? Notation::kDash : Notation::kNone,
                           .excludeEtfs = !etfs}),
                  want)
            << testing::PrintToString(choice) << " etfs " << etfs << " dash "
            << dash;
      }
    }
  }
}

// Every type alone, and mixes: the rows of those types, NASDAQ's first, in
// the order of their files.
TEST(SymbolDirectoryTest, EveryType) {
  const SymbolDirectory directory(kHost + "/SymDir");
  const std::map<std::string, std::string> bodies = {
      {hostUrl(kNasdaqListedPath), typedDirectoryFile(false)},
      {hostUrl(kOtherListedPath), typedDirectoryFile(true)},
  };
  std::vector<TypeSet> choices;
  for (const SecurityTypeRow& row : kSecurityTypes) {
    choices.push_back(TypeSet{row.id});
  }
  choices.push_back(TypeSet{SecurityType::kWarrant, SecurityType::kCommon});
  choices.push_back(TypeSet{SecurityType::kNote, SecurityType::kEtf,
                            SecurityType::kRight, SecurityType::kOther});
  for (const TypeSet& types : choices) {
    std::vector<std::string> want = {
        "announce NASDAQ", "get " + hostUrl(kNasdaqListedPath), "announce NYSE",
        "get " + hostUrl(kOtherListedPath)};
    for (const TypedRow& r : kTypedRows) {
      if (types.contains(*securityTypeNamed(r.type))) want.push_back(r.symbol);
    }
    EXPECT_EQ(fetched(directory, bodies, {ListingId::kNasdaq, ListingId::kNyse},
                      {.types = types}),
              want);
  }
}

// A setting that is no URL prefix fails once the first exchange is
// announced, before any request.
TEST(ListingSourceTest, AnUnusableSettingFailsBeforeAnyRequest) {
  const ListingHost host("http://h#frag");
  EXPECT_EQ(fetched(host, {}, {ListingId::kAmex}),
            (std::vector<std::string>{
                "announce AMEX",
                "failed: SYMLIST_LISTING_HOST: a query or fragment ('?', '#') "
                "is not allowed in the value"}));
}

// What a listing host cannot serve is refused, by option, before anything
// is fetched; the symbol directory serves everything.
TEST(ListingSourceTest, WhatEachSourceRefuses) {
  const ListingHost host(kHost);
  const SymbolDirectory directory(kHost);
  static const struct {
    ListingSet choice;
    ListingRules rules;
    const char* refusal;  // of a listing host
  } kCases[] = {
      {{ListingId::kNasdaq, ListingId::kAmex, ListingId::kNyse}, {}, ""},
      {{ListingId::kNasdaq}, {.notation = Notation::kNone}, ""},
      {{ListingId::kCboe},
       {},
       "--cboe: Cboe BZX is not served by a listing host"},
      {{ListingId::kNasdaq},
       {.excludeEtfs = true},
       "--excludeetfs: a listing host's listings do not mark ETFs"},
      {{ListingId::kNasdaq},
       {.types = TypeSet{SecurityType::kCommon}},
       "--types: a listing host's listings do not mark security types"},
      {{ListingId::kNasdaq},
       {.notation = Notation::kCqs},
       "--rewrite cqs: a listing host's listings carry the listing notation "
       "alone"},
  };
  for (const auto& c : kCases) {
    std::string refusal;
    try {
      host.checkServable(c.choice, c.rules);
    } catch (const InternetException& e) {
      refusal = e.reason();
    }
    EXPECT_EQ(refusal, c.refusal[0] ? std::string(c.refusal) +
                                          " (SYMLIST_LISTING_HOST is set)"
                                    : "");
    EXPECT_NO_THROW(directory.checkServable(c.choice, c.rules));
  }
}

enum class Kind { kListingHost, kSymbolDirectory };

// The URL that the source of `kind` and `value` fetches first: the NASDAQ
// listing of a listing host, or the directory's otherlisted.txt.
std::string firstUrl(Kind kind, const std::string& value) {
  if (kind == Kind::kListingHost) {
    return ListingHost(value).listingUrl(listing(ListingId::kNasdaq));
  }
  return SymbolDirectory(value).directoryUrl(DirectoryFile::kOtherListed);
}

std::unique_ptr<ListingSource> sourceOf(Kind kind, const std::string& value) {
  return makeListingSource(kind == Kind::kListingHost
                               ? SourceSettings{value, "", "", ""}
                               : SourceSettings{"", value, "", ""});
}

TEST(ListingSourceTest, UrlsOfUsableValues) {
  static const struct {
    Kind kind;
    const char* value;
    const char* wantUrl;  // NASDAQ listing, or the directory's otherlisted.txt
    const char* wantShown;
  } kCases[] = {
      {Kind::kListingHost, "listings.example.org",
       "https://listings.example.org//asp/symbols.asp?exchange=Q&start=0",
       "listings.example.org"},
      {Kind::kListingHost, "http://127.0.0.1:8080",
       "http://127.0.0.1:8080//asp/symbols.asp?exchange=Q&start=0",
       "http://127.0.0.1:8080"},
      {Kind::kListingHost, "HTTPS://Mirror.example:444/base",
       "HTTPS://Mirror.example:444/base//asp/symbols.asp?exchange=Q&start=0",
       "HTTPS://Mirror.example:444/base"},
      // A scheme counts only at the start: this is a host name.
      {Kind::kListingHost, "127.0.0.1:9/x=http://y",
       "https://127.0.0.1:9/x=http://y//asp/symbols.asp?exchange=Q&start=0",
       "127.0.0.1:9/x=http://y"},
      {Kind::kListingHost, "http://user:secret@127.0.0.1:9",
       "http://user:secret@127.0.0.1:9//asp/symbols.asp?exchange=Q&start=0",
       "http://user:***@127.0.0.1:9"},
      {Kind::kSymbolDirectory, "https://www.nasdaqtrader.com/dynamic/SymDir",
       "https://www.nasdaqtrader.com/dynamic/SymDir/otherlisted.txt",
       "www.nasdaqtrader.com"},
      {Kind::kSymbolDirectory, "http://u:pw@127.0.0.1:8080/dir/",
       "http://u:pw@127.0.0.1:8080/dir/otherlisted.txt", "127.0.0.1:8080"},
      {Kind::kSymbolDirectory, "mirror.example/SymDir",
       "https://mirror.example/SymDir/otherlisted.txt", "mirror.example"},
      {Kind::kListingHost, "[::1]:8443",
       "https://[::1]:8443//asp/symbols.asp?exchange=Q&start=0", "[::1]:8443"},
      {Kind::kSymbolDirectory, "[::1]/SymDir",
       "https://[::1]/SymDir/otherlisted.txt", "[::1]"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(firstUrl(c.kind, c.value), c.wantUrl) << c.value;
    EXPECT_EQ(sourceOf(c.kind, c.value)->shownHost(), c.wantShown) << c.value;
  }
  const ListingHost host("h");
  EXPECT_EQ(host.listingUrl(listing(ListingId::kAmex)),
            "https://h//asp/symbols.asp?exchange=1&start=0");
  EXPECT_EQ(host.listingUrl(listing(ListingId::kNyse)),
            "https://h//asp/symbols.asp?exchange=N&start=0");
}

// A fragment or query would change what every request asks for; blanks and
// control characters have no place in a URL.
const char kNoHost[] =
    ": the value is no URL prefix (http://, https://) and starts with no host "
    "name (a ':' only before a port)";

TEST(ListingSourceTest, UnusableValuesAreDownloadErrorsNamingTheSetting) {
  static const struct {
    Kind kind;
    const char* value;
    const char* want;
  } kCases[] = {
      {Kind::kListingHost, "http://127.0.0.1:9#frag",
       "SYMLIST_LISTING_HOST: a query or fragment ('?', '#') is not allowed "
       "in the value"},
      {Kind::kListingHost, "http://127.0.0.1:9/?x=1",
       "SYMLIST_LISTING_HOST: a query or fragment ('?', '#') is not allowed "
       "in the value"},
      {Kind::kListingHost, "listings.example.org extra",
       "SYMLIST_LISTING_HOST: blanks and control characters are not allowed "
       "in the value"},
      {Kind::kSymbolDirectory, "https://h/dir\r\nX-Evil: 1",
       "SYMLIST_SYMBOL_DIRECTORY: blanks and control characters are not "
       "allowed in the value"},
      // Without a scheme, the value starts with a host name.
      {Kind::kSymbolDirectory, "htp://host/dir", kNoHost},
      {Kind::kListingHost, "htp://host", kNoHost},
      {Kind::kListingHost, "host:http", kNoHost},
      {Kind::kListingHost, "user:pw@host:", kNoHost},
      {Kind::kSymbolDirectory, "/dynamic/SymDir", kNoHost},
      {Kind::kListingHost, "[::1", kNoHost},
      {Kind::kListingHost, "[::1]x", kNoHost},
      {Kind::kListingHost, ":8080", kNoHost},
      {Kind::kSymbolDirectory, ":8080/SymDir", kNoHost},
  };
  for (const auto& c : kCases) {
    try {
      firstUrl(c.kind, c.value);
      ADD_FAILURE() << c.value << " was accepted";
    } catch (const InternetException& e) {
      std::string want = c.want;
      if (want == kNoHost) {
        want = std::string(c.kind == Kind::kListingHost
                               ? "SYMLIST_LISTING_HOST"
                               : "SYMLIST_SYMBOL_DIRECTORY") +
               kNoHost;
      }
      EXPECT_EQ(e.reason(), want) << c.value;
    }
  }
}

}  // namespace
