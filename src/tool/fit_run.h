// The fit command's work without its files: the points table's bytes in,
// each sample fitted, the report and the messages out as it goes, and the
// exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fit/curve_fit.h"
#include "sheets/points_table.h"
#include "tool/fit_report.h"
#include "tool/report_output.h"
#include "tool/table_problems.h"

namespace soil::tool {

struct FitRequest {
  std::string file_name; ///< the table as the messages name it
  SheetOptions sheet;    ///< how the table is read, the units of --head-unit and the like included
  FitSettings settings;
  ReportFormat format = ReportFormat::kTable;
  std::uint64_t most_points = kDefaultMostPoints;      ///< --max-points: 0 no limit
  std::uint64_t most_errors = kDefaultMostTableErrors; ///< --max-errors; 0: no limit
};

/// Reads the table (a note for the columns it ignored first among the
/// messages) and fits every sample in order, each sample's messages
/// and its part of the report going out as soon as it is fitted; then,
/// once the report is written out (Finish), a summary line when a sample
/// was left out or a warning given. Returns the ToolStatus: clean when
/// every sample was fitted; problems when a sample was left out; failed
/// when the table was rejected whole (a problem in it, or no sample), with
/// each problem told (up to `most_errors`) and no report at all.
///
/// A sample is left out, with a message naming it, when it cannot be
/// fitted (FitProblem), when a fitted Ks is more than any soil has (above
/// kHighestSaturatedConductivity), or when a value cannot be written in its
/// field of the file (beyond single precision, too wide, or the reply that
/// asks for help). Warnings keep status clean: a fitted Ks of
/// kHighSaturatedConductivity or more, or one extrapolated far from
/// saturation (KsExtrapolatedFrom), each with the way to the measured one;
/// a value at its bound, a value that rounds to 0 or out of its range in
/// its field, a value the points determine poorly (PoorlyDetermined).
int RunFit(const CsvSource& table, const FitRequest& request, ReportOutput& output);
/// The same for a table in memory.
int RunFit(std::string_view table, const FitRequest& request, ReportOutput& output);

/// Adds one `KEY=VALUE` of --fix to the held values of `settings`: KEY one
/// of the five keys of the curves' fields, VALUE a number in the file's
/// unit. The reason when it cannot be held: an unknown key, a key given
/// twice, not a number, a value no soil has (key_ranges.h), or a value
/// outside the limits (checked against the values held before it too). A
/// value beyond its key's usual range is held, and `warning` (when given)
/// says so.
std::optional<std::string> AddHeldValue(std::string_view fix, FitSettings& settings,
                                        std::string* warning = nullptr);

/// Why a sample's points do not determine its parameters
/// (FitProblem::kNotIdentifiable): the parameter the rank test names, why,
/// and the way out, `fix it with --fix KEY=VALUE`.
std::string UndeterminedText(const CurveFit& fit);

} // namespace soil::tool
