#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToLowerTest, LowersOnlyAsciiLetters) {
  static const struct {
    std::string text, want;
  } kCases[] = {
      {"AbC-xYz@[`{ 09", "abc-xyz@[`{ 09"},
      // Bytes 0x80 and above are no letters, whatever they mean elsewhere.
      {"\xC4\xD6\xC0", "\xC4\xD6\xC0"},
      {std::string("A\0Z", 3), std::string("a\0z", 3)},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(toLower(c.text), c.want);
    std::string reused = "longer scratch text";
    toLowerInto(c.text, reused);
    EXPECT_EQ(reused, c.want);
  }
}

TEST(StartsWithNoCaseTest, FoldsOnlyTheTextsAsciiLetters) {
  static const struct {
    const char* text;
    bool want;
  } kCases[] = {
      {"https://h", true}, {"HTTPS://h", true},  {"HtTpS://", true},
      {"https:/", false},  {"xhttps://", false}, {"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(startsWithNoCase(c.text, "https://"), c.want) << c.text;
  }
}

// Passwords are hidden wherever a source is shown: with or without a scheme,
// and with a '/', '?' or '#' inside. An '@' in a path, a query or a fragment
// is no user information.
TEST(RedactUrlTest, HidesThePasswordOnly) {
  static const struct {
    const char* url;
    const char* redacted;
    const char* host;
  } kCases[] = {
      {"http://user:secret@h:80/p", "http://user:***@h:80/p", "h:80"},
      {"https://user@h/p", "https://user@h/p", "h"},
      // A user without a password, and a port: no colon of its own.
      {"http://user@host:8080", "http://user@host:8080", "host:8080"},
      {"user@host:8080/p", "user@host:8080/p", "host:8080"},
      {"http://h/p@q:r", "http://h/p@q:r", "h"},
      {"http://a:b:c@h", "http://a:***@h", "h"},
      {"h:8080", "h:8080", "h:8080"},
      // No scheme.
      {"user:s3cret@host:9", "user:***@host:9", "host:9"},
      {"user:s3cret@host:9/base", "user:***@host:9/base", "host:9"},
      // A '/' in the password.
      {"http://u:s3c/ret@host", "http://u:***@host", "host"},
      {"u:s3c/ret@host/dir", "u:***@host/dir", "host"},
      {"HTTPS://u:p@w@h:1/x", "HTTPS://u:***@h:1/x", "h:1"},
      // A '?' or '#' in the password, which a cut at the first of them
      // would show.
      {"http://me:s3c?ret@host:9", "http://me:***@host:9", "host:9"},
      {"me:s3c#ret@host/dir", "me:***@host/dir", "host"},
      {"http://me:s3c?r#e/t@host", "http://me:***@host", "host"},
      // A '?' or '#' before any ':' starts a query or a fragment: what
      // follows is no user information.
      {"http://h#a:b@c", "http://h#a:b@c", "h"},
      {"http://h?a:b@c", "http://h?a:b@c", "h"},
      // A scheme only counts at the start: this is a host name.
      {"127.0.0.1:9/x=http://y", "127.0.0.1:9/x=http://y", "127.0.0.1:9"},
      {"", "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(redactUrl(c.url), c.redacted) << c.url;
    EXPECT_EQ(urlHost(c.url), c.host) << c.url;
  }
}

}  // namespace
