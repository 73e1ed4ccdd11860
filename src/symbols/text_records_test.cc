#include "symbols/text_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Row = std::vector<TextRecords::Field>;

std::string shown(const TextRecords::Field& field) {
  if (!field.text) return "none";
  return std::to_string(field.text->size()) + " bytes" +
         (field.mark ? ", marked" : "");
}

// A field's length and mark are kept in 7-bit groups: the texts at each
// edge of a group (a value of 127, 128, 16,383, 16,384), none, empty and
// marked, first, between and last in a row, read back as they were added.
TEST(TextRecordsTest, RowsReadBackAsAdded) {
  std::vector<std::string> texts;
  for (std::size_t length : {0, 1, 62, 63, 64, 8190, 8191, 8192}) {
    texts.push_back(std::string(length, 'a' + length % 26));
  }
  std::vector<Row> rows = {{}, {TextRecords::Field{}}};
  for (const std::string& text : texts) {
    for (bool mark : {false, true}) {
      const TextRecords::Field field{text, mark};
      rows.push_back({field});
      rows.push_back({field, TextRecords::Field{}, {"x", false}});
      rows.push_back({TextRecords::Field{}, {"", true}, field});
    }
  }
  TextRecords records;
  for (const Row& row : rows) records.add(row);
  ASSERT_EQ(records.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t seen = 0;
    records.forEach(i, rows[i].size(),
                    [&](std::size_t k, const TextRecords::Field& field) {
                      ASSERT_EQ(k, seen++);
                      const TextRecords::Field& want = rows[i][k];
                      EXPECT_EQ(field.text, want.text)
                          << "row " << i << ", field " << k << ": "
                          << shown(field) << " for " << shown(want);
                      EXPECT_EQ(field.mark, want.mark && want.text)
                          << "row " << i << ", field " << k;
                    });
    EXPECT_EQ(seen, rows[i].size()) << "row " << i;
  }
}

}  // namespace
