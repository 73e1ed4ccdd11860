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

// Each row says what the layout that it makes does.
static_assert(format(Format::kSpaces).showsDetails ==
                  ShowsDetails<PlainLayout> &&
              format(Format::kLines).showsDetails ==
                  ShowsDetails<PlainLayout> &&
              format(Format::kCsv).showsDetails == ShowsDetails<CsvLayout> &&
              format(Format::kJson).showsDetails == ShowsDetails<JsonLayout>);

std::string formatHelp() {
  return "optional, the layout of the output file: " + formatNames(true) +
         ", the last two with each symbol's " +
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

Format OutputFormatCheck::finish(Format newFormat) {
  Format found = Format::kSpaces;
  for (Candidate& candidate : candidates_) {
    if (candidate.check->refused()) continue;
    candidate.check->finish();
    if (!candidate.check->valid()) continue;
    // A text that is also a list is read as the new run writes.
    if (!candidate.check->symbolAlone() || format(newFormat).showsDetails) {
      found = candidate.format;
    }
    break;
  }
  // What the checks held (a long field) is let go before the text is read.
  candidates_.clear();
  return found;
}
