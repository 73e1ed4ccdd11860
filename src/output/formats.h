// The formats of the output file (--format), one row each in kFormats: what
// makes each differ from the others, its layout (how it is written, and
// how a symbol written in it reads back), the reader of an old output in
// it, and how the start of an old output says that it is one. Adding a
// format is one row here and its layout (layouts.h).
//
//  - spaces: each symbol followed by one blank; lines: by one LF
//    (plain_list.h).
//  - csv: a header line, then one row a symbol with its details (csv.h).
//  - json: an array of objects, one a line, with the same details
//    (json.h).
#ifndef SYMLIST_OUTPUT_FORMATS_H_
#define SYMLIST_OUTPUT_FORMATS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/csv.h"
#include "output/json.h"
#include "output/output_reader.h"
#include "output/plain_list.h"
#include "support/tables.h"
#include "symbols/symbol_list.h"

enum class Format : std::uint8_t { kSpaces, kLines, kCsv, kJson };

// How a format is written (layouts.h).
struct Layout;

struct FormatRow {
  Format id;
  const char* name;  // as --format takes it
  const char* help;  // as the help text shows it
  // Its layout; whether it shows each symbol's details is the layout's.
  Layout (*layout)();
  // A reader of an old output in it.
  std::unique_ptr<OutputReader> (*reader)(SymbolList& symbols);
  // Whether an old output is one, by its start; none for the plain
  // layouts, which read every output that no other format claims.
  Signature (*signature)(std::string_view start);
};

Layout spacesLayout();
Layout linesLayout();
Layout csvLayout();
Layout jsonLayout();

template <typename Reader>
std::unique_ptr<OutputReader> makeReader(SymbolList& symbols) {
  return std::make_unique<Reader>(symbols);
}

inline constexpr std::array<FormatRow, 4> kFormats = {{
    {Format::kSpaces, "spaces", "spaces (the default)", spacesLayout,
     makeReader<PlainListReader>, nullptr},
    {Format::kLines, "lines", "lines (as --lines)", linesLayout,
     makeReader<PlainListReader>, nullptr},
    {Format::kCsv, "csv", "csv", csvLayout, makeReader<CsvSymbolReader>,
     csvSignature},
    {Format::kJson, "json", "json", jsonLayout, makeReader<JsonSymbolReader>,
     jsonSignature},
}};

static_assert(rowsInIdOrder(kFormats),
              "kFormats stands in the order of Format");

constexpr const FormatRow& format(Format id) {
  return kFormats[static_cast<std::size_t>(id)];
}

// The format that --format calls `name`, if any.
inline std::optional<Format> formatNamed(std::string_view name) {
  return idNamed(kFormats, name);
}

// The names of all formats, "spaces, lines, csv or json", or with `forHelp`
// their help texts.
inline std::string formatNames(bool forHelp = false) {
  return rowNames(kFormats, forHelp);
}

// Whether `id`'s rows show each symbol's details (kColumns).
bool showsDetails(Format id);

// What the help text says of --format: the formats, and which of them show
// each symbol's details.
std::string formatHelp();

// The format of an old output that starts with `start`: the first whose
// signature claims it, else kSpaces, which stands for spaces and lines
// alike. None while `start` is too short to tell, unless it is the `whole`
// output.
std::optional<Format> formatOfOutput(std::string_view start, bool whole);

// A reader of an old output in `id`, appending to `symbols`.
inline std::unique_ptr<OutputReader> readerOf(Format id, SymbolList& symbols) {
  return format(id).reader(symbols);
}

#endif  // SYMLIST_OUTPUT_FORMATS_H_
