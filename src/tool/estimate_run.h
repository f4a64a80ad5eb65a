// The estimate command's work without its files: a lab table's bytes in, a
// row at a time, the five hydraulic parameters of each sample estimated,
// by the Rosetta 3 networks or the class averages, its part of the report
// and its messages out as it is estimated, and the exit status.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "schema/field_rounding.h"
#include "science/rosetta3.h"
#include "sheets/csv_table.h"
#include "sheets/lab_sheet.h"
#include "sheets/material_estimates.h"
#include "tool/report_output.h"
#include "tool/table_problems.h"

namespace soil::tool {

struct EstimateRequest {
  std::string file_name; ///< the table as the messages name it
  SheetOptions sheet;    ///< how the table is read
  HydraulicEstimator estimator = HydraulicEstimator::kRosetta3;
  std::optional<int> model; ///< forced, 2 to 5
  Rosetta3Mean mean = Rosetta3Mean::kGeometric;
  ReportFormat format = ReportFormat::kTable;
  /// IDs longer than a name pass as they are, for replies --short-names.
  bool long_names = false;
  std::uint64_t most_errors = kDefaultMostTableErrors; ///< --max-errors; 0: no limit
};

/// One sample that was estimated, its values in the file's units by
/// kHydraulicFields.
struct EstimatedSample {
  std::string name;
  std::optional<int> model; ///< the Rosetta 3 model; none for the class averages
  std::string reason;       ///< why that model, or which class averages
  Rosetta3Mean mean = Rosetta3Mean::kGeometric; ///< of the networks' alpha, n and Ks
  Rosetta3Values value{};
  /// The ensemble's spread: none for the class averages.
  std::optional<Rosetta3Estimate> network;
  std::array<FieldRounding, 5> rounded{};
  std::vector<std::string> warnings; ///< without the sample's name
};

/// Reads the table a row at a time (a note for the columns it ignored
/// first among the messages) and estimates every sample, its part of the
/// report and its messages handed to `output` as it is estimated; then the
/// end of the report, a summary line when a sample was left out or a
/// warning given, and Finish. Returns the ToolStatus: clean; problems when
/// a sample was left out; failed when the table was rejected (a problem in
/// any row), each problem told with Fail, up to `most_errors`.
int RunEstimate(CsvSource table, const EstimateRequest& request, ReportOutput& output);

/// The report in one format, made a sample at a time: a block of the table,
/// a row of the CSV and an element of the JSON.
class EstimateReport {
public:
  explicit EstimateReport(ReportFormat format) : frame_(format) {}

  /// What the report says of `sample`, the next in table order.
  std::string Add(const EstimatedSample& sample);
  /// What it says after the last sample.
  std::string End();

private:
  ReportFrame frame_;
};

} // namespace soil::tool
