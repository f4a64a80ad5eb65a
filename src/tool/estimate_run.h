// The estimate command's work without its files: a lab table's bytes in,
// the five hydraulic parameters of each sample estimated, by the Rosetta 3
// networks or the class averages, the report and the messages out, with
// the exit status.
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
#include "tool/fit_report.h"

namespace soil::tool {

struct EstimateRequest {
  std::string file_name; ///< the table as the messages name it
  SheetOptions sheet;    ///< how the table is read
  HydraulicEstimator estimator = HydraulicEstimator::kRosetta3;
  std::optional<int> model; ///< forced, 2 to 5
  FitFormat format = FitFormat::kTable;
};

/// One sample that was estimated, its values in the file's units by
/// kHydraulicFields.
struct EstimatedSample {
  std::string name;
  std::optional<int> model; ///< the Rosetta 3 model; none for the class averages
  std::string reason;       ///< why that model, or which class averages
  Rosetta3Values value{};
  /// The ensemble's spread: none for the class averages.
  std::optional<Rosetta3Estimate> network;
  std::array<FieldRounding, 5> rounded{};
  std::vector<std::string> warnings; ///< without the sample's name
};

struct EstimateOutcome {
  std::string out; ///< standard output; nothing when the table was rejected
  std::string err; ///< the messages, FILE:LINE[:COLUMN]: SEVERITY: TEXT, and a summary
  int status = 0;  ///< ToolStatus: 1 a sample left out, 2 the table rejected
};

/// Reads the table (a note for the columns it ignored first among the
/// messages) and estimates every sample.
EstimateOutcome RunEstimate(CsvSource table, const EstimateRequest& request);
/// The same for a table in memory.
EstimateOutcome RunEstimate(std::string_view table, const EstimateRequest& request);

/// The report in `format`; `samples` in table order.
std::string RenderEstimateReport(std::span<const EstimatedSample> samples, FitFormat format);

} // namespace soil::tool
