#include "tool/sheet_arguments.h"

#include <utility>

#include <CLI/CLI.hpp>

#include "sheets/points_table.h"
#include "tool/message_place.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// The estimators by their names on the command line.
constexpr std::pair<std::string_view, HydraulicEstimator> kEstimatorNames[] = {
    {"rosetta3", HydraulicEstimator::kRosetta3},
    {"class-averages", HydraulicEstimator::kClassAverages},
};

constexpr std::pair<std::string_view, Rosetta3Mean> kRosettaMeanNames[] = {
    {"geometric", Rosetta3Mean::kGeometric},
    {"arithmetic", Rosetta3Mean::kArithmetic},
};

} // namespace

void AddEstimatorOption(CLI::App& command, std::string& name, const std::string& help) {
  std::vector<std::string> names;
  for (const auto& [estimator_name, estimator] : kEstimatorNames)
    names.emplace_back(estimator_name);
  command.add_option("--estimator", name, help)->check(CLI::IsMember(names))->capture_default_str();
}

HydraulicEstimator EstimatorNamed(std::string_view name) {
  for (const auto& [estimator_name, estimator] : kEstimatorNames)
    if (estimator_name == name) return estimator;
  return HydraulicEstimator::kRosetta3;
}

void AddRosettaMeanOption(CLI::App& command, std::string& name) {
  std::vector<std::string> names;
  for (const auto& [mean_name, mean] : kRosettaMeanNames)
    names.emplace_back(mean_name);
  command
      .add_option("--rosetta-mean", name,
                  "the mean of alpha, n and Ks over the 1000 Rosetta 3 networks: geometric (the "
                  "mean of their logarithms), or arithmetic (of the values, as the Rosetta "
                  "Python package gives them; hb = 1 / the mean alpha)")
      ->check(CLI::IsMember(names))
      ->capture_default_str();
}

Rosetta3Mean Rosetta3MeanNamed(std::string_view name) {
  for (const auto& [mean_name, mean] : kRosettaMeanNames)
    if (mean_name == name) return mean;
  return Rosetta3Mean::kGeometric;
}

std::string_view Rosetta3MeanName(Rosetta3Mean mean) {
  for (const auto& [mean_name, named] : kRosettaMeanNames)
    if (named == mean) return mean_name;
  return {};
}

void AddSheetOptions(CLI::App& command, SheetArguments& args, SheetKind kind, bool percent) {
  command
      .add_option("--column", args.columns,
                  "read the column HEADER as KEY, whatever its header says (a unit it ends with "
                  "still counts); repeatable")
      ->type_name("KEY=HEADER")
      ->allow_extra_args(false);
  command.add_flag("--strict-columns", args.strict_columns,
                   "refuse a column that matches no key, instead of ignoring it with a note");
  command
      .add_option("--delimiter", args.delimiter,
                  "the delimiter between cells: comma, semicolon or tab (default: the one that "
                  "splits the header into the most cells, a comma on a tie)")
      ->check(CLI::IsMember({",", "comma", ";", "semicolon", "tab"}))
      ->type_name("D");
  command.add_flag("--decimal-comma", args.decimal_comma,
                   "read 1,58 as 1.58 (always so where cells are separated by semicolons)");
  command
      .add_option("--thousands", args.thousands,
                  "the thousands separator, . or ,; the decimal mark is then the other: with "
                  "--thousands . 1.420 is 1420 and 1.420,5 is 1420.5. Without it, a number "
                  "holding the mark that is not the sheet's decimal mark is refused, naming both "
                  "readings")
      ->check(CLI::IsMember({".", ","}))
      ->type_name("MARK");
  if (percent)
    command.add_flag("--percent", args.percent,
                     "read sand, silt, clay, organic_fraction and carbon_content without a header "
                     "unit as percents");
  command.footer(
      "Tables are read as spreadsheets save them: comma, semicolon or tab separated (decimal\n"
      "commas where semicolons separate), a header, then one row each. A header matches a key,\n"
      "or a name labs give it, ignoring case, blanks, _, - and .; a unit may follow it in (),\n"
      "[], after a comma or a blank, and the values are converted from it ('Sand (%)',\n"
      "'BD [g/cm3]', 'Ks, cm/d'). A name of one letter matches in its own case only (n, h,\n"
      "K: N is nitrogen). A column that matches nothing is ignored with a note. UTF-8 and\n"
      "UTF-16 with its byte order mark (Excel's Unicode Text) are read.\n"
      "The keys, [their units] and the names they are known by:\n" +
      SheetColumnsHelp(kind) +
      "The values a soil may have, in the units above: a value outside them is refused,\n"
      "naming the unit it would fit; beyond the usual range, a note or a warning:\n" +
      SheetRangesHelp(kind));
}

void AddMaxPointsOption(CLI::App& command, std::uint64_t& most) {
  command
      .add_option("--max-points", most,
                  "Refuse a table of more than N measured points, counted over all its samples "
                  "(default " +
                      std::to_string(kDefaultMostPoints) + "; 0: no limit)")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
}

std::vector<std::string> HeadUnitChoices() {
  std::vector<std::string> names;
  for (std::string_view name : LabUnitNames(LabQuantity::kHead))
    names.emplace_back(name);
  return names;
}

const LabUnit& HeadUnitOfName(std::string_view name) {
  return *LabUnitNamed(name, LabQuantity::kHead);
}

SheetOptions SheetOptionsOf(const SheetArguments& args) {
  SheetOptions options;
  for (const std::string& column : args.columns) {
    std::size_t equals = column.find('=');
    if (equals == std::string::npos || equals == 0)
      throw ToolFailure("--column " + column + ": give it as KEY=HEADER");
    options.columns.emplace_back(column.substr(0, equals), column.substr(equals + 1));
  }
  options.strict_columns = args.strict_columns;
  if (!args.delimiter.empty()) options.delimiter = DelimiterNamed(args.delimiter);
  options.decimal_comma = args.decimal_comma;
  if (!args.thousands.empty()) {
    if (args.thousands == "," && args.decimal_comma)
      throw ToolFailure("--thousands , with --decimal-comma: the comma cannot be both");
    options.thousands = args.thousands.front();
  }
  options.percent = args.percent;
  return options;
}

std::string IgnoredNote(const std::string& shown, std::uint64_t header_line,
                        std::span<const IgnoredColumn> ignored) {
  std::string note = IgnoredColumnsNote(ignored);
  if (note.empty()) return note;
  return Place(shown, header_line, 0) + ": " + note;
}

} // namespace soil::tool
