// Reading a table of measured points of water retention and conductivity
// curves: a lab sheet as replies --from reads it (lab_sheet.h), with the
// columns name (the sample, named as a material), head (the suction) and at
// least one of theta (volumetric water content) and conductivity, by those
// keys or the names labs give them, with units or not. An empty cell is a
// value not measured. The points come out grouped by sample, the
// samples in order of first appearance, in cm and cm/s.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "science/curve_points.h"
#include "sheets/csv_table.h"
#include "sheets/lab_sheet.h"

namespace soil {

/// The units a head may be given in to the reader of a table in memory
/// (the command line takes every unit of heads of lab_units.h): cm; hPa and
/// kPa as the head of water of that pressure (rho = 1000 kg/m³, g = 9.80665
/// m/s²); m; pF, the log10 of the head in cm.
enum class HeadUnit { kCentimetre, kHectopascal, kKilopascal, kMetre, kPF };

/// The units a conductivity may be given in.
enum class ConductivityUnit {
  kCentimetrePerSecond,
  kCentimetrePerDay,
  kMetrePerSecond,
  kMetrePerDay
};

/// The names of the conductivity units, as the command line gives them
/// ("cm/s", "cm/d", "m/s", "m/d"). The command line takes every unit of
/// heads of lab_units.h.
std::span<const std::string_view> ConductivityUnitNames();
std::optional<ConductivityUnit> ConductivityUnitNamed(std::string_view name);

/// The lab unit of a head or conductivity unit.
const LabUnit& LabUnitOf(HeadUnit unit);
const LabUnit& LabUnitOf(ConductivityUnit unit);

struct PointSample {
  std::string name;       ///< the name, without its padding (name_cell.h)
  std::uint64_t line = 0; ///< the line of the sample's first row
  std::size_t first = 0;  ///< its first point in PointsTable::points
  std::size_t count = 0;  ///< how many points it has
};

/// A point as the table holds it, in 24 bytes: the head in cm, and the
/// water content and the log10 of K in cm/s, NaN where not measured.
struct StoredPoint {
  double head = 0;
  double theta = 0;
  double log10_conductivity = 0;
};

struct PointsTable {
  std::deque<PointSample> samples; ///< in order of first appearance
  /// Grouped by sample, each in table order; in blocks, so that a growing
  /// table is never copied whole.
  std::deque<StoredPoint> points;
  std::uint64_t header_line = 1;
  std::vector<IgnoredColumn> ignored; ///< the columns that matched nothing
  bool conductivities = false;        ///< whether some point has a conductivity
  /// The unit the heads are given in: the header's, or --head-unit's where
  /// the header names none; null where neither names one.
  const LabUnit* head_unit = nullptr;

  /// The points of a sample, in table order.
  std::vector<CurvePoint> PointsOf(const PointSample& sample) const;
};

/// The points a table may hold unless told otherwise (fit's and plot's
/// --max-points), counted over all its samples: every point of a sample is
/// held to fit it.
inline constexpr std::uint64_t kDefaultMostPoints = 1'000'000;

/// Reads the table from `source`. A problem (what LabSheetReader refuses;
/// a row without a name or head; a water content outside 0-1; a
/// conductivity not above 0; a column of heads both below and above 0) is
/// handed to `sink`, the row left out, and the reading goes on while the
/// sink says so; without a sink the first is the result. The result is
/// the problem that ends the reading at once: a missing column, a
/// malformed row, no row at all, a point beyond `most_points` (0 for no
/// limit but the 2^32 - 1 a table holds at most); each at its line and
/// column (column 0 when it is about no one column). A row with neither a
/// water content nor a conductivity is a point not measured: skipped, with
/// one note for the table. A column of heads none above 0 holds matric
/// potentials: each head is read as the suction of its magnitude, with one
/// note. The table is read whole before anything is returned, holding each
/// row in a StoredPoint, and, once a sample comes back after another
/// began, the sample of each row in 4 bytes more until the points are
/// grouped in place.
std::variant<PointsTable, CsvError> ReadPointsTable(const CsvSource& source,
                                                    const SheetOptions& options,
                                                    std::uint64_t most_points = kDefaultMostPoints,
                                                    const TableMessageSink& sink = {});

/// A table in memory, with heads and conductivities in these units where
/// the header names none.
std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit);

} // namespace soil
