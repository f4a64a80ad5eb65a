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

#include "format/material_fields.h"
#include "soilfile/field_rounding.h"
#include "soilscience/curve_fit.h"

namespace soil::tool {

enum class FitFormat { kTable, kCsv, kJson };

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

/// The report in one format, made a sample at a time: a block of the table
/// and an element of the JSON as soon as its sample is fitted; the CSV at
/// the end, since its columns are those that some sample has, its rows held
/// till then as their cells.
class FitReport {
public:
  explicit FitReport(FitFormat format) : format_(format) {}

  /// What the report says of `sample`, the next in table order.
  std::string Add(const FittedSample& sample);
  /// What it says after the last sample.
  std::string End();

private:
  struct CsvRow {
    std::string name;
    std::array<std::string, kCurveParameterCount> cells; ///< empty for none
  };

  FitFormat format_;
  std::size_t samples_ = 0;
  std::array<bool, kCurveParameterCount> csv_columns_{};
  std::vector<CsvRow> csv_rows_;
};

} // namespace soil::tool
