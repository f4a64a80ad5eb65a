// What the fit command writes for the samples it fitted: one block per
// sample (table), the replies --from table of their values rounded to the
// file's fields (CSV), or everything it knows (JSON).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/curve_fit.h"
#include "schema/field_rounding.h"
#include "schema/material_fields.h"
#include "tool/report_output.h"

namespace soil::tool {

/// The field of the material block that each of the fit's parameters is
/// written to, by CurveParameter.
const MaterialField& FieldOfParameter(std::size_t parameter);

/// The parameters in the order of their records in the block.
const std::array<std::size_t, kCurveParameterCount>& ParametersInRecordOrder();

/// One sample that was fitted.
struct FittedSample {
  std::string name;
  std::uint64_t line = 0; ///< of its first row
  CurveFit fit;
  /// The value of each present parameter rounded for its field.
  std::array<std::optional<FieldRounding>, kCurveParameterCount> rounded{};
  std::vector<std::string> warnings; ///< without the sample's name
};

/// The report in one format, made a sample at a time: a block of the table,
/// a row of the CSV and an element of the JSON as soon as its sample is
/// fitted.
class FitReport {
public:
  /// `csv_columns`: the parameters that the CSV has a column for, known
  /// before the first sample (those that a fit of the table can give).
  FitReport(ReportFormat format, const std::array<bool, kCurveParameterCount>& csv_columns)
      : frame_(format), csv_columns_(csv_columns) {}

  /// What the report says of `sample`, the next in table order.
  std::string Add(const FittedSample& sample);
  /// What it says after the last sample.
  std::string End();

private:
  std::string CsvHeader() const;

  ReportFrame frame_;
  std::array<bool, kCurveParameterCount> csv_columns_{};
};

} // namespace soil::tool
