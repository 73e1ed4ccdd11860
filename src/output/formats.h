// The formats of the output file (--format), one row each in kFormats: what
// makes each differ from the others (whether it shows each symbol's
// details), its layout (how it is written, and how a symbol written in it
// reads back), the reader of an old output in it, and whether it claims
// the old outputs that its reader finds whole in its shape. Adding a
// format is one row here and its layout (layouts.h).
//
//  - spaces: each symbol followed by one blank; lines: by one LF
//    (plain_list.h); an old output that no other format claims is read as
//    one of them.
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "market/columns.h"
#include "output/csv.h"
#include "output/json.h"
#include "output/plain_list.h"
#include "readers/csv_reader.h"
#include "readers/json_reader.h"
#include "readers/output_reader.h"
#include "support/tables.h"
#include "symbols/symbol_list.h"

enum class Format : std::uint8_t { kSpaces, kLines, kCsv, kJson };

// How a format is written (layouts.h).
struct Layout;

struct FormatRow {
  Format id;
  const char* name;  // as --format takes it
  const char* help;  // as the help text shows it
  // Whether it shows each symbol's details (kColumns); its layout's row()
  // then takes them (formats.cc checks that the two agree).
  bool showsDetails;
  // Its layout, showing `columns` where it shows details.
  Layout (*layout)(std::span<const Column> columns);
  // A reader of an old output in it (and a check of the format, without
  // symbols).
  std::unique_ptr<OutputReader> (*reader)(SymbolList* symbols);
  // Whether an old output that its reader finds valid is one; the plain
  // layouts claim none: they read every output that no other format
  // claims.
  bool claims;
};

Layout spacesLayout(std::span<const Column> columns);
Layout linesLayout(std::span<const Column> columns);
Layout csvLayout(std::span<const Column> columns);
Layout jsonLayout(std::span<const Column> columns);

template <typename Reader>
std::unique_ptr<OutputReader> makeReader(SymbolList* symbols) {
  return std::make_unique<Reader>(symbols);
}

inline constexpr std::array<FormatRow, 4> kFormats = {{
    {.id = Format::kSpaces,
     .name = "spaces",
     .help = "spaces (the default)",
     .showsDetails = false,
     .layout = spacesLayout,
     .reader = makeReader<PlainListReader>,
     .claims = false},
    {.id = Format::kLines,
     .name = "lines",
     .help = "lines (as --lines)",
     .showsDetails = false,
     .layout = linesLayout,
     .reader = makeReader<PlainListReader>,
     .claims = false},
    {.id = Format::kCsv,
     .name = "csv",
     .help = "csv",
     .showsDetails = true,
     .layout = csvLayout,
     .reader = makeReader<CsvSymbolReader>,
     .claims = true},
    {.id = Format::kJson,
     .name = "json",
     .help = "json",
     .showsDetails = true,
     .layout = jsonLayout,
     .reader = makeReader<JsonSymbolReader>,
     .claims = true},
}};

static_assert(rowsInIdOrder(kFormats),
              "kFormats stands in the order of Format");

// The help text says "the last two" of the formats that show details.
static_assert(
    [] {
      for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (kFormats[i].showsDetails != (i + 2 >= kFormats.size())) {
          return false;
        }
      }
      return true;
    }(),
    "the formats that show details are the last two");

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

// What the help text says of --format: the formats, and which of them show
// each symbol's details.
std::string formatHelp();

// A reader of an old output in `id`, appending to `symbols`.
inline std::unique_ptr<OutputReader> readerOf(Format id, SymbolList& symbols) {
  return format(id).reader(&symbols);
}

// The format of an old output, told by reading it whole: the first format
// that claims old outputs whose reader finds the whole text in its shape,
// else kSpaces, which stands for spaces and lines alike. A text that reads
// both ways, symlist's csv of the symbol column alone and a list that
// --lines wrote whose first symbol is "symbol", is settled by the new
// run's format: a list where the new run writes a list.
class OutputFormatCheck {
 public:
  OutputFormatCheck();

  // Takes the next piece of the text.
  void feed(std::string_view piece);
  // Ends the text and returns its format, for a new run in `newFormat`.
  // Call once.
  Format finish(Format newFormat);

 private:
  struct Candidate {
    Format format;
    std::unique_ptr<OutputReader> check;  // a reader without symbols
  };
  std::vector<Candidate> candidates_;
};

#endif  // SYMLIST_OUTPUT_FORMATS_H_
