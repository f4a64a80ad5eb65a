// The options of the commands that read lab sheets (replies --from, fit,
// plot --points): how the sheet's columns, delimiter and numbers are read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/lab_sheet.h"
#include "sheets/material_estimates.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace soil::tool {

struct SheetArguments {
  std::vector<std::string> columns; ///< --column KEY=HEADER
  bool strict_columns = false;
  std::string delimiter;
  bool decimal_comma = false;
  std::string thousands; ///< --thousands: "." or ","; empty for none
  bool percent = false;
};

/// Adds --column, --strict-columns, --delimiter, --decimal-comma and
/// --thousands to `command`, and --percent when `percent`; and a footer
/// listing the keys of `kind`, their units and the names they are known
/// by, and the ranges their values are judged by.
void AddSheetOptions(CLI::App& command, SheetArguments& args, SheetKind kind, bool percent);

/// Adds --max-points N to `command` (fit, plot): the most points, over all
/// samples, that a table of measured points may hold; it sets `most`.
void AddMaxPointsOption(CLI::App& command, std::uint64_t& most);

/// The units of heads, as --head-unit and --axis-unit take them: those of
/// lab_units.h, in its order (cm, mm, m, hPa, kPa, MPa, bar, pF).
std::vector<std::string> HeadUnitChoices();

/// The unit of heads of a name that HeadUnitChoices holds.
const LabUnit& HeadUnitOfName(std::string_view name);

/// The options as the table layer takes them; a ToolFailure for a
/// --column without '=', a --delimiter that is none, or --thousands , with
/// --decimal-comma.
SheetOptions SheetOptionsOf(const SheetArguments& args);

/// Adds --estimator (rosetta3 or class-averages) to `command`, into
/// `name`, with this help.
void AddEstimatorOption(CLI::App& command, std::string& name, const std::string& help);

/// The estimator a --estimator names; Rosetta 3 for any other word (the
/// option takes no other).
HydraulicEstimator EstimatorNamed(std::string_view name);

/// Adds --rosetta-mean (geometric or arithmetic) to `command`, into `name`.
void AddRosettaMeanOption(CLI::App& command, std::string& name);

/// The mean a --rosetta-mean names; the geometric for any other word (the
/// option takes no other).
Rosetta3Mean Rosetta3MeanNamed(std::string_view name);

/// The word of `mean`: "geometric", "arithmetic".
std::string_view Rosetta3MeanName(Rosetta3Mean mean);

/// The note on the columns a table's header left out, at the header's
/// place: "sheet.csv:1: note: column 'Snad' ignored (did you mean
/// 'sand'?)"; nothing when none were.
std::string IgnoredNote(const std::string& shown, std::uint64_t header_line,
                        std::span<const IgnoredColumn> ignored);

} // namespace soil::tool
