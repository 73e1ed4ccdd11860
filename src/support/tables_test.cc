#include "support/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

enum class Color : std::uint8_t { kRed, kGreen, kBlue };

struct ColorRow {
  Color id;
  const char* name;
  const char* help;
};

constexpr std::array<ColorRow, 3> kColors = {{
    {Color::kRed, "red", "red (the default)"},
    {Color::kGreen, "green", "green"},
    {Color::kBlue, "blue", "blue (as -b)"},
}};

static_assert(rowsInIdOrder(kColors));
static_assert(!rowsInIdOrder(std::array<ColorRow, 2>{
    {{Color::kGreen, "green", ""}, {Color::kRed, "red", ""}}}));

// A row is found by its exact name only.
TEST(TablesTest, NamesFindTheirRows) {
  for (const ColorRow& row : kColors) {
    EXPECT_EQ(idNamed(kColors, row.name), row.id) << row.name;
  }
  for (const char* name : {"", "Red", "red ", "gree", "greens"}) {
    EXPECT_EQ(idNamed(kColors, name), std::nullopt) << name;
  }
  EXPECT_EQ(rowNames(kColors, false), "red, green or blue");
  EXPECT_EQ(rowNames(kColors, true),
            "red (the default), green or blue (as -b)");
  EXPECT_EQ(joinNames(std::array<const char*, 1>{"one"},
                      [](const char* name) { return name; }),
            "one");
}

TEST(TablesTest, EnumSet) {
  EnumSet<Color> set{Color::kBlue, Color::kRed, Color::kBlue};
  EXPECT_TRUE(set.contains(Color::kRed));
  EXPECT_FALSE(set.contains(Color::kGreen));
  EXPECT_EQ(set.ids(), (std::vector<Color>{Color::kRed, Color::kBlue}));
  EXPECT_TRUE(EnumSet<Color>().empty());
  EXPECT_EQ(set, (EnumSet<Color>{Color::kRed, Color::kBlue}));
}

}  // namespace
