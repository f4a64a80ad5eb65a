#include "soilfile/points_table.h"

#include "soilscience/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "soilfile/name_cell.h"
#include "soilfile/utf8_text.h"

namespace soil {

namespace {

constexpr std::array<std::string_view, 5> kHeadUnitNames = {"cm", "hPa", "kPa", "m", "pF"};
constexpr std::array<std::string_view, 4> kConductivityUnitNames = {"cm/s", "cm/d", "m/s", "m/d"};

// The head of water of 1 hPa: 100 Pa / (1000 kg/m³ · 9.80665 m/s²) = 1.019716 cm.
constexpr double kCentimetresPerHectopascal = 100.0 * 100.0 / (1000.0 * 9.80665);

// log10 of cm/s per one of the unit.
double Log10Scale(ConductivityUnit unit) {
  switch (unit) {
  case ConductivityUnit::kCentimetrePerSecond:
    return 0.0;
  case ConductivityUnit::kCentimetrePerDay:
    return -std::log10(kSecondsPerDay);
  case ConductivityUnit::kMetrePerSecond:
    return 2.0;
  case ConductivityUnit::kMetrePerDay:
    return 2.0 - std::log10(kSecondsPerDay);
  }
  return 0.0;
}

double CentimetresPer(HeadUnit unit) {
  switch (unit) {
  case HeadUnit::kHectopascal:
    return kCentimetresPerHectopascal;
  case HeadUnit::kKilopascal:
    return 10.0 * kCentimetresPerHectopascal;
  case HeadUnit::kMetre:
    return 100.0;
  default:
    return 1.0;
  }
}

enum Column { kName, kHead, kTheta, kConductivity, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"name", "head", "theta",
                                                                     "conductivity"};

// The places of the columns in the header, from 0; or the problem with it.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumnCount>;

std::variant<ColumnPlaces, CsvError> PlacesOf(const CsvReader& table) {
  ColumnPlaces places;
  const std::uint64_t header_line = table.header_line();
  for (std::size_t i = 0; i < table.header().size(); ++i) {
    std::string_view cell = TrimCell(table.header()[i]);
    std::size_t c = 0;
    while (c < kColumnCount && kColumnNames[c] != cell)
      ++c;
    if (c == kColumnCount)
      return CsvError{header_line, i + 1,
                      "unknown column " + QuotedValue(cell) +
                          "; the columns are name, head, theta and conductivity"};
    if (places[c])
      return CsvError{header_line, i + 1, "the column " + QuotedValue(cell) + " is given twice"};
    places[c] = i;
  }
  for (Column required : {kName, kHead})
    if (!places[required])
      return CsvError{header_line, 0, "no column " + QuotedValue(kColumnNames[required])};
  if (!places[kTheta] && !places[kConductivity])
    return CsvError{header_line, 0, "no column 'theta' or 'conductivity'"};
  return places;
}

// Reads one row's point into `point`; the problem with it otherwise.
std::optional<CsvError> ReadPoint(const CsvRow& row, const ColumnPlaces& places, HeadUnit head_unit,
                                  ConductivityUnit conductivity_unit, CurvePoint& point) {
  auto error = [&](Column column, std::string message) {
    return CsvError{row.line, *places[column] + 1, std::move(message)};
  };
  // The number in a column, empty when the cell is; an error when it holds
  // something else.
  auto number = [&](Column column, std::optional<double>& value) -> std::optional<CsvError> {
    value.reset();
    if (!places[column]) return std::nullopt;
    const std::string& cell = row.cells[*places[column]];
    if (TrimCell(cell).empty()) return std::nullopt;
    value = ParseCsvNumber(cell);
    if (!value)
      return error(column, "the " + std::string(kColumnNames[column]) + " " +
                               QuotedValue(TrimCell(cell)) + " is not a number");
    return std::nullopt;
  };

  std::optional<double> head;
  std::optional<double> theta;
  std::optional<double> conductivity;
  for (auto [column, value] : {std::pair{kHead, &head}, std::pair{kTheta, &theta},
                               std::pair{kConductivity, &conductivity}})
    if (auto problem = number(column, *value)) return problem;

  if (!head) return error(kHead, "no head");
  if (head_unit == HeadUnit::kPF) {
    if (*head > kHighestPF) return error(kHead, "a pF above 7.5");
    point.head = std::pow(10.0, *head);
  } else {
    if (*head < 0) return error(kHead, "a negative head");
    point.head = *head * CentimetresPer(head_unit) + 0.0; // no -0
  }
  if (!std::isfinite(point.head)) return error(kHead, "a head beyond any soil's");
  if (theta && (*theta < 0 || *theta > 1)) return error(kTheta, "a water content outside 0-1");
  point.theta = theta;
  if (conductivity) {
    if (!(*conductivity > 0)) return error(kConductivity, "a conductivity not above 0");
    point.log10_conductivity = std::log10(*conductivity) + Log10Scale(conductivity_unit);
  } else {
    point.log10_conductivity.reset();
  }
  if (!theta && !conductivity)
    return error(places[kTheta] ? kTheta : kConductivity,
                 "neither a water content nor a conductivity");
  return std::nullopt;
}

} // namespace

std::span<const std::string_view> HeadUnitNames() {
  return kHeadUnitNames;
}

std::span<const std::string_view> ConductivityUnitNames() {
  return kConductivityUnitNames;
}

std::optional<HeadUnit> HeadUnitNamed(std::string_view name) {
  for (std::size_t i = 0; i < kHeadUnitNames.size(); ++i)
    if (kHeadUnitNames[i] == name) return static_cast<HeadUnit>(i);
  return std::nullopt;
}

std::optional<ConductivityUnit> ConductivityUnitNamed(std::string_view name) {
  for (std::size_t i = 0; i < kConductivityUnitNames.size(); ++i)
    if (kConductivityUnitNames[i] == name) return static_cast<ConductivityUnit>(i);
  return std::nullopt;
}

std::vector<CurvePoint> PointsTable::PointsOf(const PointSample& sample) const {
  std::vector<CurvePoint> out;
  out.reserve(sample.count);
  for (std::size_t i = sample.first; i < sample.first + sample.count; ++i) {
    const StoredPoint& stored = points[i];
    CurvePoint point;
    point.head = stored.head;
    if (!std::isnan(stored.theta)) point.theta = stored.theta;
    if (!std::isnan(stored.log10_conductivity))
      point.log10_conductivity = stored.log10_conductivity;
    out.push_back(point);
  }
  return out;
}

std::variant<PointsTable, CsvError> ReadPointsTable(const CsvSource& source, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit) {
  CsvReader reader(source);
  if (auto error = reader.ReadHeader()) return *error;
  std::variant<ColumnPlaces, CsvError> columns = PlacesOf(reader);
  if (const auto* error = std::get_if<CsvError>(&columns)) return *error;
  const ColumnPlaces& places = std::get<ColumnPlaces>(columns);

  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  constexpr std::size_t kMostPoints = std::numeric_limits<std::uint32_t>::max();
  PointsTable table;
  std::unordered_map<std::string, std::uint32_t> sample_of_name;
  CsvRow row;
  while (reader.Next(row)) {
    const std::uint64_t name_column = *places[kName] + 1;
    std::optional<std::string_view> name = NameOfCell(row.cells[*places[kName]]);
    if (!name) return CsvError{row.line, name_column, "no name"};
    CurvePoint point;
    if (auto error = ReadPoint(row, places, head_unit, conductivity_unit, point)) return *error;
    auto [at, added] = sample_of_name.try_emplace(std::string(*name),
                                                  static_cast<std::uint32_t>(table.samples.size()));
    if (added) {
      if (table.samples.size() == kMostPoints)
        return CsvError{row.line, name_column, "more samples than a table may hold"};
      table.samples.push_back({std::string(*name), row.line, 0, 0});
    }
    PointSample& sample = table.samples[at->second];
    if (sample.count == kMostPoints)
      return CsvError{row.line, name_column, "more points of one sample than a table may hold"};
    table.points.push_back({at->second, static_cast<std::uint32_t>(sample.count++), point.head,
                            point.theta.value_or(kNone), point.log10_conductivity.value_or(kNone)});
  }
  if (reader.error()) return *reader.error();
  if (table.samples.empty()) return CsvError{reader.header_line(), 0, "the table holds no sample"};
  // Grouped by sample in place: no second copy of the points.
  std::sort(table.points.begin(), table.points.end(),
            [](const StoredPoint& a, const StoredPoint& b) {
              return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
            });
  std::size_t first = 0;
  for (PointSample& sample : table.samples) {
    sample.first = first;
    first += sample.count;
  }
  return table;
}

std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit) {
  return ReadPointsTable(CsvBytes(bytes), head_unit, conductivity_unit);
}

} // namespace soil
