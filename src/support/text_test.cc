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

}  // namespace
