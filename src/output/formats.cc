#include "output/formats.h"

#include <stdexcept>

#include "output/layouts.h"

Layout spacesLayout(std::span<const Column>) { return {PlainLayout(' ')}; }
Layout linesLayout(std::span<const Column>) { return {PlainLayout('\n')}; }
Layout csvLayout(std::span<const Column> columns) {
  return {CsvLayout(columns)};
}
Layout jsonLayout(std::span<const Column> columns) {
  return {JsonLayout(columns)};
}

bool showsDetails(Format id) {
  return std::visit(
      [](const auto& layout) {
        return ShowsDetails<std::remove_cvref_t<decltype(layout)>>;
      },
      format(id).layout(kDefaultColumns).chosen);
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
  return "optional, the layout of the output file: " + formatNames(true) +
         ", the last " + kCounts[showing] + " with each symbol's " +
         joinNames(
             std::span(kDefaultColumns).subspan(1),
             [](Column c) { return column(c).name; }, "and") +
         " by default (--columns)";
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
