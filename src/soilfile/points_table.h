// Reading a table of measured points of water retention and conductivity
// curves: a lab sheet as replies --from reads it (lab_sheet.h), with the
// columns name (the sample, named as a material), head (the suction) and at
// least one of theta (volumetric water content) and conductivity, by those
// keys or the names labs give them, with units or not. An empty cell is a
// value not measured. The points come out grouped by sample, the
// samples in order of first appearance, in cm and cm/s.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "soilfile/csv_table.h"
#include "soilfile/lab_sheet.h"
#include "soilscience/curve_points.h"

namespace soil {

/// The units a head may be given in: cm; hPa and kPa as the head of water
/// of that pressure (rho = 1000 kg/m³, g = 9.80665 m/s²); m; pF, the log10
/// of the head in cm.
enum class HeadUnit { kCentimetre, kHectopascal, kKilopascal, kMetre, kPF };

/// The units a conductivity may be given in.
enum class ConductivityUnit {
  kCentimetrePerSecond,
  kCentimetrePerDay,
  kMetrePerSecond,
  kMetrePerDay
};

/// The names of the units, as the command line gives them ("cm", "hPa",
/// "kPa", "m", "pF"; "cm/s", "cm/d", "m/s", "m/d").
std::span<const std::string_view> HeadUnitNames();
std::span<const std::string_view> ConductivityUnitNames();
std::optional<HeadUnit> HeadUnitNamed(std::string_view name);
std::optional<ConductivityUnit> ConductivityUnitNamed(std::string_view name);

/// The highest pF: 7.5 (about 3·10^7 cm, oven dry).
inline constexpr double kHighestPF = 7.5;

struct PointSample {
  std::string name;               ///< the name cell, as it is
  std::uint64_t line = 0;         ///< the line of the sample's first row
  std::vector<CurvePoint> points; ///< in table order; heads in cm, K in cm/s
};

struct PointsTable {
  std::vector<PointSample> samples;
  std::uint64_t header_line = 1;
  std::vector<IgnoredColumn> ignored; ///< the columns that matched nothing
};

/// The lab unit of a head or conductivity unit.
const LabUnit& LabUnitOf(HeadUnit unit);
const LabUnit& LabUnitOf(ConductivityUnit unit);

/// Reads the table. The first problem (what ReadLabSheet refuses; a missing
/// column; a row without a name or head, or with neither value; a water
/// content outside 0-1; a negative head; a conductivity not above 0) is the
/// result instead, at its line and column (column 0 when it is about no one
/// column).
std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes,
                                                    const SheetOptions& options);

/// The table read with heads and conductivities in these units where the
/// header names none.
std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit);

} // namespace soil
