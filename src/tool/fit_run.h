// The fit command's work without its files: the points table's bytes in,
// each sample fitted, the report and the messages out, with the exit
// status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "soilfile/points_table.h"
#include "soilscience/curve_fit.h"
#include "tool/fit_report.h"

namespace soil::tool {

struct FitRequest {
  std::string file_name; ///< the table as the messages name it
  HeadUnit head_unit = HeadUnit::kCentimetre;
  ConductivityUnit conductivity_unit = ConductivityUnit::kCentimetrePerSecond;
  FitSettings settings;
  FitFormat format = FitFormat::kTable;
};

struct FitOutcome {
  std::string out; ///< standard output; nothing when the table was rejected
  std::string err; ///< the messages, FILE:LINE[:COLUMN]: SEVERITY: TEXT, and a summary
  int status = 0;  ///< ToolStatus: clean all fitted, problems a sample left out, failed the
                   ///< table rejected
};

/// Reads the table, fits every sample in order and reports. A problem in
/// the table rejects it whole; a sample that cannot be fitted is left out
/// with a message naming it; warnings (a value at its bound, a value that
/// its field cannot hold) keep status 0.
FitOutcome RunFit(std::string_view table, const FitRequest& request);

/// The warning for a value whose field does not show it as it is: too
/// wide, rounded to 0, or rounded out of the field's range.
std::string FieldWarning(const MaterialField& field, double value, const FieldRounding& rounded);

/// Adds one `KEY=VALUE` of --fix to the held values of `settings`: KEY one
/// of the five keys of the curves' fields, VALUE a number in the file's
/// unit. The reason when it cannot be held: an unknown key, a key given
/// twice, not a number, or a value outside the limits (checked against the
/// values held before it too).
std::optional<std::string> AddHeldValue(std::string_view fix, FitSettings& settings);

} // namespace soil::tool
