#include "output/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormatTest, NamesAndWhichDescribe) {
  EXPECT_EQ(formatNamed("csv"), Format::kCsv);
  EXPECT_EQ(formatNamed("CSV"), std::nullopt);
  EXPECT_EQ(formatNames(), "spaces, lines, csv or json");
  EXPECT_FALSE(showsDetails(Format::kSpaces));
  EXPECT_FALSE(showsDetails(Format::kLines));
  EXPECT_TRUE(showsDetails(Format::kCsv));
  EXPECT_TRUE(showsDetails(Format::kJson));
}

SymbolRow row(std::string_view symbol, std::optional<std::string_view> name,
              std::optional<std::string_view> source = std::nullopt) {
  SymbolRow row;
  row[0] = symbol;
  row[1] = name;
  row[4] = source;
  return row;
}

// Fields are quoted only when they hold a comma, a quote, a CR or an LF;
// none and empty are both an empty field.
TEST(CsvTest, HeaderAndQuoting) {
  std::string out;
  appendCsvHeader(out);
  EXPECT_EQ(out, "symbol,name,exchange,type,source\n");
  static const struct {
    SymbolRow row;
    const char* want;
  } kCases[] = {
      {row("AAPL", "Apple Inc."), "AAPL,Apple Inc.,,,\n"},
      {row("X", "A, B \"C\""), "X,\"A, B \"\"C\"\"\",,,\n"},
      {row("NA", std::nullopt, "mine.txt"), "NA,,,,mine.txt\n"},
      {row("", ""), ",,,,\n"},
      {row("A\rB", "line\nend"), "\"A\rB\",\"line\nend\",,,\n"},
      {row("\xe9", " lead"), "\xe9, lead,,,\n"},
  };
  for (const auto& c : kCases) {
    out.clear();
    appendCsvRow(c.row, out);
    EXPECT_EQ(out, c.want);
  }
}

// JSON strings: valid UTF-8 passes, '"', '\' and control characters are
// escaped, a byte outside valid UTF-8 is its Latin-1 character; the
// read-back is the same text without the escapes.
TEST(JsonTest, StringsAreValidUtf8) {
  static const struct {
    std::string bytes, json, readBack;
  } kCases[] = {
      {"BRK-B", "\"BRK-B\"", "BRK-B"},
      {"a\"b\\c/", "\"a\\\"b\\\\c/\"", "a\"b\\c/"},
      {std::string("\0\n\x1f\x7f", 4), "\"\\u0000\\u000a\\u001f\x7f\"",
       std::string("\0\n\x1f\x7f", 4)},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},
      {"\xe9", "\"\xc3\xa9\"", "\xc3\xa9"},
      {"\x80\xff", "\"\xc2\x80\xc3\xbf\"", "\xc2\x80\xc3\xbf"},
      // Overlong, surrogate, past U+10FFFF and cut short: each byte alone.
      {"\xc0\xaf", "\"\xc3\x80\xc2\xaf\"", "\xc3\x80\xc2\xaf"},
      {"\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\"",
       "\xc3\xad\xc2\xa0\xc2\x80"},
      {"\xf4\x90\x80\x80", "\"\xc3\xb4\xc2\x90\xc2\x80\xc2\x80\"",
       "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
      {"\xe2\x82", "\"\xc3\xa2\xc2\x82\"", "\xc3\xa2\xc2\x82"},
      {"\xf0\x9f\x93\x88", "\"\xf0\x9f\x93\x88\"", "\xf0\x9f\x93\x88"},
  };
  for (const auto& c : kCases) {
    std::string json, readBack;
    appendJsonString(c.bytes, json);
    appendJsonReadBack(c.bytes, readBack);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(readBack, c.readBack);
  }
  std::string object;
  appendJsonObject(row("AAPL", "Apple", "a.txt"), object);
  EXPECT_EQ(object,
            "{\"symbol\":\"AAPL\",\"name\":\"Apple\",\"exchange\":null,"
            "\"type\":null,\"source\":\"a.txt\"}");
}

TEST(FormatOfOutputTest, TheStartTellsTheFormat) {
  static const struct {
    const char* start;
    bool whole;
    std::optional<Format> want;
  } kCases[] = {
      {"symbol,name,exchange,type,source\nA,,,,\n", false, Format::kCsv},
      {"symbol,name,exchange,type,source\r\n", false, Format::kCsv},
      {"[\n{\"symbol\":\"A\"", false, Format::kJson},
      {"AAA BBB ", false, Format::kSpaces},
      {"symbol,name", false, std::nullopt},
      {"symbol,name", true, Format::kSpaces},
      {"[", false, std::nullopt},
      {"[\n", true, Format::kSpaces},
      {"", false, std::nullopt},
      {"", true, Format::kSpaces},
      {"symbol,name,exchange,type,source,more\n", false, Format::kSpaces},
      {"[\n{\"name\":", false, Format::kSpaces},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(formatOfOutput(c.start, c.whole), c.want) << c.start;
  }
}

using Symbols = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string text;
  Symbols want;
};

// Each case's text, fed to a Reader in pieces of 1, 3 and all its bytes,
// gives its symbols.
template <typename Reader>
void expectReads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, c.text.size()}) {
      SymbolList symbols;
      Reader reader(symbols);
      for (std::size_t at = 0; at < c.text.size(); at += step) {
        reader.feed(std::string_view(c.text).substr(at, step));
      }
      reader.finish();
      EXPECT_EQ(symbols.toVector(), c.want) << c.name << ", step " << step;
    }
  }
}

TEST(CsvSymbolReaderTest, TheFirstColumnUnderTheHeader) {
  expectReads<CsvSymbolReader>({
      {"plain", "symbol,name\nA,x\nB,y\n", {"A", "B"}},
      {"quoted, with all that needs quotes",
       "symbol,name\n\"a,\"\"b\"\"\r\nc\",\"n,\"\n\"\",x\n",
       {"a,\"b\"\r\nc", ""}},
      {"CR LF lines and blank lines",
       "symbol\r\nA\r\n\r\n\nB,\"x\"\r\n",
       {"A", "B"}},
      {"no line end at the end", "symbol\nA,x", {"A"}},
      {"a quote inside a plain field, and after a closing one",
       "symbol\nA\"B,x\n\"C\"D,x\n",
       {"A\"B", "CD"}},
      {"a quote still open at the end", "symbol\n\"A,B\nC", {"A,B\nC"}},
      {"an empty symbol", "symbol\n,x\n", {""}},
      {"the header alone", "symbol,name,exchange,type,source\n", {}},
  });
}

TEST(JsonSymbolReaderTest, TheSymbolOfEachObjectLine) {
  expectReads<JsonSymbolReader>({
      {"as written",
       "[\n{\"symbol\":\"A\",\"name\":null},\n{\"symbol\":\"B\",\"name\":\"x\"}"
       "\n]\n",
       {"A", "B"}},
      {"escapes",
       "{\"symbol\":\"a\\\"b\\\\c\\/\\n\\u0041\\u00e9\"}\n",
       {"a\"b\\c/\nA\xc3\xa9"}},
      {"a surrogate pair and lone halves",
       "{\"symbol\":\"\\ud83d\\udcc8\"}\n{\"symbol\":\"\\ud83dx\\udcc8\"}\n",
       {"\xf0\x9f\x93\x88", "\xef\xbf\xbdx\xef\xbf\xbd"}},
      {"no escape: as it stands",
       "{\"symbol\":\"\\q\\u12g\"}\n",
       {"\\q\\u12g"}},
      {"other lines skipped",
       " {\"symbol\":\"A\"}\n{\"name\":\"B\"}\n{\"symbol\": \"C\"}\n",
       {}},
      {"cut short by a line end or the end",
       "{\"symbol\":\"A\n{\"symbol\":\"B\\\n{\"symbol\":\"C",
       {}},
      {"an empty symbol", "{\"symbol\":\"\"}", {""}},
  });
}

}  // namespace
