#include "sources/listing_source.h"

#include <gtest/gtest.h>

#include <string>

#include "sources/directory_source.h"
#include "sources/listing_host.h"
#include "support/http_request.h"

namespace {

enum class Kind { kListingHost, kSymbolDirectory };

// The URL that the source of `kind` and `value` fetches first: the NASDAQ
// listing of a listing host, or the directory's otherlisted.txt.
std::string firstUrl(Kind kind, const std::string& value) {
  if (kind == Kind::kListingHost) {
    return ListingHost(value).listingUrl(exchange(ExchangeId::kNasdaq));
  }
  return SymbolDirectory(value).directoryUrl(DirectoryFile::kOtherListed);
}

std::unique_ptr<ListingSource> sourceOf(Kind kind, const std::string& value) {
  return makeListingSource(kind == Kind::kListingHost
                               ? SourceSettings{value, ""}
                               : SourceSettings{"", value});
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
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(firstUrl(c.kind, c.value), c.wantUrl) << c.value;
    EXPECT_EQ(sourceOf(c.kind, c.value)->shownHost(), c.wantShown) << c.value;
  }
  const ListingHost host("h");
  EXPECT_EQ(host.listingUrl(exchange(ExchangeId::kAmex)),
            "https://h//asp/symbols.asp?exchange=1&start=0");
  EXPECT_EQ(host.listingUrl(exchange(ExchangeId::kNyse)),
            "https://h//asp/symbols.asp?exchange=N&start=0");
}

// A fragment or query would change what every request asks for; blanks and
// control characters have no place in a URL.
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
  };
  for (const auto& c : kCases) {
    try {
      firstUrl(c.kind, c.value);
      ADD_FAILURE() << c.value << " was accepted";
    } catch (const InternetException& e) {
      EXPECT_EQ(e.reason(), c.want);
    }
  }
}

}  // namespace
