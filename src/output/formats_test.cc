#include "output/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "contents.h"
#include "row_text.h"

namespace {

std::string replaceAllOf(std::string text, const std::string& from,
                         const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(FormatTest, NamesAndWhichDescribe) {
  EXPECT_EQ(formatNamed("csv"), Format::kCsv);
  EXPECT_EQ(formatNamed("CSV"), std::nullopt);
  EXPECT_EQ(formatNames(), "spaces, lines, csv or json");
  EXPECT_FALSE(format(Format::kSpaces).showsDetails);
  EXPECT_FALSE(format(Format::kLines).showsDetails);
  EXPECT_TRUE(format(Format::kCsv).showsDetails);
  EXPECT_TRUE(format(Format::kJson).showsDetails);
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
      // Valid UTF-8, as json is: a byte that is no part of it is its
      // Latin-1 character.
      {row("\xe9", " lead"), "\xc3\xa9, lead,,,\n"},
      {row("caf\xc3\xa9", "\xff\"\xfe"),
       "caf\xc3\xa9,\"\xc3\xbf\"\"\xc3\xbe\",,,\n"},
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
    std::string json;
    appendJsonString(c.bytes, json);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(readBackInDetails(c.bytes), c.readBack);
  }
  std::string object;
  appendJsonObject(row("AAPL", "Apple", "a.txt"), object);
  EXPECT_EQ(object,
            "{\"symbol\":\"AAPL\",\"name\":\"Apple\",\"exchange\":null,"
            "\"type\":null,\"source\":\"a.txt\"}");
  // A field that is there but empty is "", never null.
  object.clear();
  appendJsonObject(row("", ""), object);
  EXPECT_EQ(object,
            "{\"symbol\":\"\",\"name\":\"\",\"exchange\":null,\"type\":null,"
            "\"source\":null}");
}

// The format of an old output is told by the whole text: csv and json only
// where every line is in their shape, so that every list symlist can write
// reads back as itself.
TEST(OutputFormatCheckTest, TheWholeTextTellsTheFormat) {
  const std::string header = "symbol,name,exchange,type,source";
  const std::string object =
      "{\"symbol\":\"A\",\"name\":\"x\",\"exchange\":null,\"type\":null,"
      "\"source\":\"a.txt\"}";
  static const auto crLf = [](std::string text) {
    return replaceAllOf(text, "\n", "\r\n");
  };
  const struct {
    const char* name;
    std::string text;
    Format want;
  } kCases[] = {
      // symlist's own csv and json, also with CR LF line ends.
      {"csv", header + "\nA,x,NYSE,common,\n\"B,C\",,,,\n", Format::kCsv},
      {"csv, CR LF", crLf(header + "\nA,x,NYSE,common,\n"), Format::kCsv},
      {"csv, the header alone", header + "\n", Format::kCsv},
      {"csv, the header alone without its line end", header, Format::kCsv},
      {"csv, the columns in another order", "name,symbol\nx,A\n", Format::kCsv},
      {"json", "[\n" + object + ",\n" + object + "\n]\n", Format::kJson},
      {"json, CR LF", crLf("[\n" + object + "\n]\n"), Format::kJson},
      {"json without objects", "[\n\n]\n", Format::kJson},
      {"json without its last line end", "[\n" + object + "\n]", Format::kJson},
      {"json, other members and values",
       "[\n{\"name\":null,\"symbol\":\"\\u0041\\\"\",\"type\":\"x\"}\n]\n",
       Format::kJson},
      // csv of the symbol column alone, also a list that --lines wrote: csv
      // for a new run in csv or json (below: a list for one in a list).
      {"csv of the symbol alone", "symbol\nAAPL\nMSFT\n", Format::kCsv},
      {"csv of the symbol alone, quoted, CR LF", "\"symbol\"\r\n\"AAPL\"\r\n",
       Format::kCsv},
      // Lists of spaces or lines that start as csv or json do.
      {"lines: the header's text, then a symbol", header + "\nAAPL\n",
       Format::kSpaces},
      {"spaces: the header's text, then a symbol", header + " AAPL ",
       Format::kSpaces},
      {"lines: [ and an object", "[\n{\"symbol\":\"X\"}\n", Format::kSpaces},
      {"spaces: [ and an object", "[ {\"symbol\":\"X\"} ", Format::kSpaces},
      {"empty", "", Format::kSpaces},
      // csv that is not symlist's.
      {"a row short of the header's fields", header + "\nA,x\n",
       Format::kSpaces},
      {"a row with a field too many", header + "\nA,x,,,,\n", Format::kSpaces},
      {"an unknown column", "symbol,price\nA,1\n", Format::kSpaces},
      {"a column twice", "symbol,symbol\nA,B\n", Format::kSpaces},
      {"no symbol column", "name,type\nx,common\n", Format::kSpaces},
      {"a quote inside a field", header + "\nA\"B,,,,\n", Format::kSpaces},
      {"a quote still open", header + "\n\"A,,,,\n", Format::kSpaces},
      {"a CR that ends no line", header + "\nA\rB,,,,\n", Format::kSpaces},
      // json that is not symlist's.
      {"an object without the symbol", "[\n{\"name\":\"x\"}\n]\n",
       Format::kSpaces},
      {"an unknown member", "[\n{\"symbol\":\"A\",\"price\":1}\n]\n",
       Format::kSpaces},
      {"a member twice", "[\n{\"symbol\":\"A\",\"symbol\":\"B\"}\n]\n",
       Format::kSpaces},
      {"a symbol that is null", "[\n{\"symbol\":null}\n]\n", Format::kSpaces},
      {"a comma after the last object", "[\n" + object + ",\n]\n",
       Format::kSpaces},
      {"no comma between objects", "[\n" + object + "\n" + object + "\n]\n",
       Format::kSpaces},
      {"a blank in an object", "[\n{\"symbol\": \"A\"}\n]\n", Format::kSpaces},
      {"no closing bracket", "[\n" + object + "\n", Format::kSpaces},
      {"a line after the closing bracket", "[\n" + object + "\n]\nX\n",
       Format::kSpaces},
      {"an escape JSON has not", "[\n{\"symbol\":\"\\q\"}\n]\n",
       Format::kSpaces},
      {"a control character in a string", "[\n{\"symbol\":\"\t\"}\n]\n",
       Format::kSpaces},
  };
  for (const auto& c : kCases) {
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, c.text.size()}) {
      OutputFormatCheck check;
      for (std::size_t at = 0; at < c.text.size(); at += step) {
        check.feed(std::string_view(c.text).substr(at, step));
      }
      EXPECT_EQ(check.finish(Format::kCsv), c.want)
          << c.name << ", step " << step;
    }
    // For a new run that writes a list, a text that reads both ways is a
    // list; the others are read as for any run.
    OutputFormatCheck check;
    check.feed(c.text);
    const bool both = c.text.rfind("symbol\n", 0) == 0 ||
                      c.text.rfind("\"symbol\"\r\n", 0) == 0;
    EXPECT_EQ(check.finish(Format::kLines), both ? Format::kSpaces : c.want)
        << c.name << ", a new run of lines";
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
      Reader reader(&symbols);
      for (std::size_t at = 0; at < c.text.size(); at += step) {
        reader.feed(std::string_view(c.text).substr(at, step));
      }
      reader.finish();
      EXPECT_EQ(symbolsOf(symbols), c.want) << c.name << ", step " << step;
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
      {"the symbol after other members",
       "[\n{\"name\":\"x\",\"symbol\":\"A\"},\n{\"type\":null,\"symbol\":\"B\"}"
       "\r\n]\r\n",
       {"A", "B"}},
      {"escapes",
       "[\n{\"symbol\":\"a\\\"b\\\\c\\/\\n\\u0041\\u00e9\"}\n]\n",
       {"a\"b\\c/\nA\xc3\xa9"}},
      {"a surrogate pair and lone halves",
       "[\n{\"symbol\":\"\\ud83d\\udcc8\"},\n{\"symbol\":\"\\ud83dx\\udcc8\"}"
       "\n]"
       "\n",
       {"\xf0\x9f\x93\x88", "\xef\xbf\xbdx\xef\xbf\xbd"}},
      {"an empty symbol", "[\n{\"symbol\":\"\"}\n]\n", {""}},
      // Not symlist's json: read on, a line that cannot be read skipped.
      {"other lines skipped",
       "[\n {\"symbol\":\"A\"}\n{\"symbol\":\"B\"}\n{\"symbol\": \"C\"}\n]\n",
       {"B"}},
      {"cut short by a line end or the end",
       "[\n{\"symbol\":\"A\n{\"symbol\":\"B\\\n{\"symbol\":\"C",
       {}},
  });
}

}  // namespace
