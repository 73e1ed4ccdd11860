#include "app/option_table.h"

#include <array>
#include <boost/program_options/value_semantic.hpp>

#include "market/columns.h"
#include "market/security_types.h"
#include "output/formats.h"
#include "sources/notation.h"

namespace po = boost::program_options;

std::vector<OptionRow> optionRows(const std::string& shownSource) {
  std::vector<OptionRow> rows = {
      {"help", '?', nullptr, "shows this help message", OptionKind::kSwitch},
      {"symbolsfile", 0, nullptr, "input file(s) containing symbols",
       OptionKind::kFiles},
      {"output", 'o', nullptr,
       "specifies the output file that will contain the resulting symbols",
       OptionKind::kValue},
  };
  // Each exchange at its place (exchanges.h checks that the places are
  // 0, 1, 2, ...).
  std::array<const Exchange*, kExchangeCount> byHelpRank{};
  for (const Exchange& row : kExchanges) byHelpRank[row.helpRank] = &row;
  for (const Exchange* row : byHelpRank) {
    rows.push_back({row->option, row->shortOption, nullptr,
                    "optional, if present will download " +
                        std::string(row->name) + " symbols from " + shownSource,
                    OptionKind::kSwitch,
                    /*late=*/row->id == ExchangeId::kFunds});
  }
  const std::vector<OptionRow> more = {
      {"allowdupes", 'd', nullptr,
       "optional, if present duplicate symbols will be kept in the final "
       "symbols list",
       OptionKind::kSwitch},
      // "optionsl" is misspelt on purpose: scripts match the help text.
      {"notransform", 't', nullptr,
       "optionsl, if present will prevent downloaded symbols from being "
       "transformed",
       OptionKind::kSwitch},
      {"excludeetfs", 0, nullptr,
       "optional, if present will leave exchange traded funds out of the "
       "downloaded symbols",
       OptionKind::kSwitch},
      {"types", 0, "TYPES",
       "optional, if present will keep only the downloaded symbols of these "
       "security types, separated by commas: " +
           securityTypeNames(),
       OptionKind::kValue},
      {"rewrite", 0, "NOTATION",
       "optional, the notation of downloaded symbols: " + notationNames(true),
       OptionKind::kValue},
      {"lines", 0, nullptr,
       "optional, if present each symbol will be followed by a line end "
       "instead of a space",
       OptionKind::kSwitch},
      {"diff", 0, "FILE",
       "optional, if present will write the symbols added to and removed "
       "from the output file to this file",
       OptionKind::kValue},
      {"format", 0, "FORMAT", formatHelp(), OptionKind::kValue},
      {"columns", 0, "COLUMNS",
       "optional, the columns of csv and json, separated by commas, symbol "
       "among them: " +
           joinNames(
               kColumns, [](const ColumnRow& row) { return row.name; }, "and") +
           " (the default: " +
           joinNames(
               kDefaultColumns, [](Column id) { return column(id).name; },
               "and") +
           ")",
       OptionKind::kValue, /*late=*/true},
      {"quiet", 0, nullptr,
       "optional, if present nothing is printed on standard output but the "
       "help text or the version when asked for; a failure still says why "
       "on standard error",
       OptionKind::kSwitch},
      {"version", 0, nullptr, "shows the version of symlist",
       OptionKind::kSwitch},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

std::vector<std::string> lateNames(const std::vector<OptionRow>& rows) {
  std::vector<std::string> names;
  for (const OptionRow& row : rows) {
    if (row.late) names.push_back(row.name);
  }
  return names;
}

void describeOptions(const std::vector<OptionRow>& rows,
                     po::options_description& options) {
  for (const OptionRow& row : rows) {
    std::string name = row.name;
    if (row.shortName != 0) name += std::string(",") + row.shortName;
    switch (row.kind) {
      case OptionKind::kSwitch:
        options.add_options()(name.c_str(), row.help.c_str());
        break;
      case OptionKind::kValue: {
        auto* value = po::value<std::string>();
        if (row.valueName != nullptr) value->value_name(row.valueName);
        options.add_options()(name.c_str(), value, row.help.c_str());
        break;
      }
      case OptionKind::kFiles:
        options.add_options()(
            name.c_str(), po::value<std::vector<std::string>>()->multitoken(),
            row.help.c_str());
        break;
    }
  }
}
