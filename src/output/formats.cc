#include "output/formats.h"

#include <stdexcept>

#include "output/layouts.h"

Layout spacesLayout() { return {PlainLayout(' ')}; }
Layout linesLayout() { return {PlainLayout('\n')}; }
Layout csvLayout() { return {CsvLayout()}; }
Layout jsonLayout() { return {JsonLayout()}; }

bool showsDetails(Format id) {
  return std::visit(
      [](const auto& layout) {
        return ShowsDetails<std::remove_cvref_t<decltype(layout)>>;
      },
      format(id).layout().chosen);
}

std::string formatHelp() {
  // The formats that show details stand last in the table.
  std::size_t showing = 0;
  for (const FormatRow& row : kFormats) {
    if (showsDetails(row.id)) {
      ++showing;
    } else if (showing > 0) {
      throw std::logic_error(
          "a format that shows no details follows one that does");
    }
  }
  static constexpr const char* kCounts[] = {"none", "one", "two", "three",
                                            "four"};
  std::array<const ColumnRow*, kColumns.size() - 1> details;
  for (std::size_t i = 1; i < kColumns.size(); ++i)
    details[i - 1] = &kColumns[i];
  return "optional, the layout of the output file: " + formatNames(true) +
         ", the last " + kCounts[showing] + " with each symbol's " +
         joinNames(
             details, [](const ColumnRow* c) { return c->name; }, "and");
}

OutputFormatCheck::OutputFormatCheck() {
  for (const FormatRow& row : kFormats) {
    if (row.claims) candidates_.push_back({row.id, row.reader(nullptr)});
  }
}

void OutputFormatCheck::feed(std::string_view piece) {
  for (Candidate& candidate : candidates_) {
    if (!candidate.check->refused()) candidate.check->feed(piece);
  }
}

Format OutputFormatCheck::finish() {
  for (Candidate& candidate : candidates_) {
    if (candidate.check->refused()) continue;
    candidate.check->finish();
    if (candidate.check->valid()) return candidate.format;
  }
  return Format::kSpaces;
}
