#include "sheets/points_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "schema/name_cell.h"
#include "schema/utf8_text.h"

namespace soil {

namespace {

constexpr std::array<std::string_view, 5> kHeadUnitNames = {"cm", "hPa", "kPa", "m", "pF"};
constexpr std::array<std::string_view, 4> kConductivityUnitNames = {"cm/s", "cm/d", "m/s", "m/d"};

enum Column { kName, kHead, kTheta, kConductivity, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"name", "head", "theta",
                                                                     "conductivity"};

// The places of the columns in the header, from 0.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumnCount>;

std::variant<ColumnPlaces, CsvError> PlacesOf(const LabSheetReader& sheet) {
  ColumnPlaces places;
  for (std::size_t c = 0; c < kColumnCount; ++c)
    places[c] = sheet.ColumnOf(kColumnNames[c]);
  // The reader has refused a sheet without names.
  if (!places[kHead]) return CsvError{sheet.header_line(), 0, "no column 'head'"};
  if (!places[kTheta] && !places[kConductivity])
    return CsvError{sheet.header_line(), 0, "no column 'theta' or 'conductivity'"};
  return places;
}

// Reads one row's point into `point`; the problem with it otherwise. The
// cells are numbers in cm and cm/s (LabSheetReader has checked them).
std::optional<CsvError> ReadPoint(const LabSheetReader& sheet, const CsvRow& row,
                                  const ColumnPlaces& places, CurvePoint& point) {
  auto error = [&](Column column, std::string message) {
    std::size_t at = *places[column];
    return CsvError{row.line, at + 1,
                    AboutColumn(sheet.header()[at], kColumnNames[column], std::move(message))};
  };
  auto number = [&](Column column) -> std::optional<double> {
    if (!places[column]) return std::nullopt;
    return ParseCsvNumber(row.cells[*places[column]]);
  };
  std::optional<double> head = number(kHead);
  std::optional<double> theta = number(kTheta);
  std::optional<double> conductivity = number(kConductivity);

  if (!head) return error(kHead, "no head");
  if (*head < 0) return error(kHead, "a negative head");
  point.head = *head + 0.0; // no -0
  if (!std::isfinite(point.head)) return error(kHead, "a head beyond any soil's");
  if (theta && (*theta < 0 || *theta > 1)) return error(kTheta, "a water content outside 0-1");
  point.theta = theta;
  if (conductivity) {
    if (!(*conductivity > 0)) return error(kConductivity, "a conductivity not above 0");
    point.log10_conductivity = std::log10(*conductivity);
  } else {
    point.log10_conductivity.reset();
  }
  if (!theta && !conductivity)
    return error(places[kTheta] ? kTheta : kConductivity,
                 "neither a water content nor a conductivity");
  return std::nullopt;
}

} // namespace

std::span<const std::string_view> ConductivityUnitNames() {
  return kConductivityUnitNames;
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

const LabUnit& LabUnitOf(HeadUnit unit) {
  return *LabUnitNamed(kHeadUnitNames[static_cast<std::size_t>(unit)], LabQuantity::kHead);
}

const LabUnit& LabUnitOf(ConductivityUnit unit) {
  return *LabUnitNamed(kConductivityUnitNames[static_cast<std::size_t>(unit)],
                       LabQuantity::kConductivity);
}

namespace {

// Groups the points of `table` by sample, in place: `owners` holds the
// sample of each point, in table order, the samples their counts. Each
// owner is made the point's place, and each point is swapped into its
// place, as many swaps as points at most.
void GroupBySample(PointsTable& table, std::deque<std::uint32_t>& owners) {
  std::vector<std::uint32_t> next; // the next free place of each sample
  next.reserve(table.samples.size());
  std::size_t first = 0;
  for (PointSample& sample : table.samples) {
    sample.first = first;
    next.push_back(static_cast<std::uint32_t>(first));
    first += sample.count;
  }
  for (std::uint32_t& owner : owners)
    owner = next[owner]++;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    while (owners[i] != i) {
      std::uint32_t place = owners[i];
      std::swap(table.points[i], table.points[place]);
      std::swap(owners[i], owners[place]);
    }
  }
}

} // namespace

std::variant<PointsTable, CsvError>
ReadPointsTable(const CsvSource& source, const SheetOptions& options, std::uint64_t most_points) {
  LabSheetReader reader(source, SheetKind::kPoints, options);
  if (auto error = reader.ReadHeader()) return *error;
  std::variant<ColumnPlaces, CsvError> columns = PlacesOf(reader);
  if (const auto* error = std::get_if<CsvError>(&columns)) return *error;
  const ColumnPlaces& places = std::get<ColumnPlaces>(columns);

  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  constexpr std::size_t kMostPoints = std::numeric_limits<std::uint32_t>::max();
  PointsTable table;
  table.header_line = reader.header_line();
  table.ignored = reader.ignored();
  table.head_unit = reader.columns()[*places[kHead]].unit;
  // The names are those of table.samples, whose places in the deque stay.
  std::unordered_map<std::string_view, std::uint32_t> sample_of_name;
  // While each sample's rows follow one another, the points are grouped as
  // they come; once a sample comes back, `owners` holds each point's sample.
  bool grouped = true;
  std::deque<std::uint32_t> owners;
  std::uint32_t last = 0;
  CsvRow row;
  while (reader.Next(row)) {
    const std::uint64_t name_column = *places[kName] + 1;
    std::optional<std::string_view> name = NameOfCell(row.cells[*places[kName]]);
    if (!name) return CsvError{row.line, name_column, "no name"};
    CurvePoint point;
    if (auto error = ReadPoint(reader, row, places, point)) return *error;
    if (most_points != 0 && table.points.size() == most_points)
      return CsvError{row.line, 0,
                      "more than " + std::to_string(most_points) +
                          " points in the table (--max-points sets the limit)"};
    if (table.points.size() == kMostPoints)
      return CsvError{row.line, name_column, "more points than a table may hold"};
    auto at = sample_of_name.find(*name);
    if (at == sample_of_name.end()) {
      const auto index = static_cast<std::uint32_t>(table.samples.size());
      table.samples.push_back({std::string(*name), row.line, table.points.size(), 0});
      at = sample_of_name.emplace(table.samples.back().name, index).first;
    } else if (grouped && at->second != last) {
      grouped = false;
      for (std::uint32_t s = 0; s < table.samples.size(); ++s)
        owners.insert(owners.end(), table.samples[s].count, s);
    }
    last = at->second;
    if (!grouped) owners.push_back(last);
    if (point.log10_conductivity) table.conductivities = true;
    ++table.samples[last].count;
    table.points.push_back(
        {point.head, point.theta.value_or(kNone), point.log10_conductivity.value_or(kNone)});
  }
  if (reader.error()) return *reader.error();
  if (table.samples.empty()) return CsvError{reader.header_line(), 0, "the table holds no sample"};
  if (!grouped) GroupBySample(table, owners);
  return table;
}

std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit) {
  SheetOptions options;
  options.head_unit = &LabUnitOf(head_unit);
  options.conductivity_unit = &LabUnitOf(conductivity_unit);
  return ReadPointsTable(CsvBytes(bytes), options);
}

} // namespace soil
