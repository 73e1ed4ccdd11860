#include "market/symbol_details.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contents.h"

namespace {

// An entry's texts of the name and fund family, none where not given.
struct Texts {
  std::optional<std::string_view> name;
  std::optional<std::string_view> family;
};

// Entries whose texts are none, empty or given, of lengths whose count
// takes one, two and three 7-bit groups, in every order: each reads back as
// it was added, the first entry among them, with its company where a
// company column is kept.
TEST(SymbolDetailsTest, EachTextReadsBackAsAdded) {
  const std::string kLong(127, 'a'), kLonger(128, 'b'), kLongest(20000, 'c');
  const std::vector<Texts> kCases[] = {
      {{std::nullopt, std::nullopt}},
      {{std::nullopt, "F"}, {"N", "F"}},
      {{"N", "F"}, {"", std::nullopt}, {"M", "G"}},
      {{"N", "F"}, {"M", "G"}, {std::nullopt, ""}},
      {{"", ""}, {"A", "B"}},
      {{kLong, kLonger}, {kLongest, std::nullopt}, {"", kLongest}},
  };
  for (const std::vector<Texts>& entries : kCases) {
    for (const bool joined : {false, true}) {
      SymbolDetails details(
          joined
              ? ColumnSet{Column::kName, Column::kFundFamily, Column::kType,
                          Column::kIssuer}
              : ColumnSet{Column::kName, Column::kFundFamily, Column::kType});
      // Every other entry has a company: the first has none.
      const auto companyOf = [](std::size_t i) {
        return i % 2 == 1 ? std::optional<std::uint32_t>(7 * i) : std::nullopt;
      };
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const Texts& t = entries[i];
        DetailTexts texts;
        texts[static_cast<std::size_t>(Column::kName)] = t.name;
        texts[static_cast<std::size_t>(Column::kFundFamily)] = t.family;
        // Not kept: never asked for, and reads back as none.
        texts[static_cast<std::size_t>(Column::kRoundLot)] = "100";
        details.add(SecurityType::kFund, companyOf(i), [&texts](Column id) {
          return texts[static_cast<std::size_t>(id)];
        });
      }
      ASSERT_EQ(details.size(), entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(detailText(details, Column::kName, i), entries[i].name);
        EXPECT_EQ(detailText(details, Column::kFundFamily, i),
                  entries[i].family);
        EXPECT_EQ(detailText(details, Column::kRoundLot, i), std::nullopt);
        EXPECT_EQ(details.type(i), SecurityType::kFund);
        EXPECT_EQ(details.company(i), joined ? companyOf(i) : std::nullopt);
      }
    }
  }
}

}  // namespace
