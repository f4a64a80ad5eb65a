#include "soilfile/points_table.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace soil {

namespace {

constexpr std::array<std::string_view, 5> kHeadUnitNames = {"cm", "hPa", "kPa", "m", "pF"};
constexpr std::array<std::string_view, 4> kConductivityUnitNames = {"cm/s", "cm/d", "m/s", "m/d"};

enum Column { kName, kHead, kTheta, kConductivity, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"name", "head", "theta",
                                                                     "conductivity"};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The places of the columns in the header, from 0.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumnCount>;

std::variant<ColumnPlaces, CsvError> PlacesOf(const LabSheet& sheet) {
  ColumnPlaces places;
  for (std::size_t c = 0; c < kColumnCount; ++c)
    places[c] = sheet.ColumnOf(kColumnNames[c]);
  for (Column required : {kName, kHead})
    if (!places[required])
      return CsvError{sheet.header_line, 0, "no column " + Quoted(kColumnNames[required])};
  if (!places[kTheta] && !places[kConductivity])
    return CsvError{sheet.header_line, 0, "no column 'theta' or 'conductivity'"};
  return places;
}

// Reads one row's point into `point`; the problem with it otherwise. The
// cells are numbers in cm and cm/s (ReadLabSheet has checked them).
std::optional<CsvError> ReadPoint(const LabSheet& sheet, const CsvRow& row,
                                  const ColumnPlaces& places, CurvePoint& point) {
  auto error = [&](Column column, std::string message) {
    std::size_t at = *places[column];
    return CsvError{row.line, at + 1,
                    AboutColumn(sheet.header[at], kColumnNames[column], std::move(message))};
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

const LabUnit& LabUnitOf(HeadUnit unit) {
  return *LabUnitNamed(kHeadUnitNames[static_cast<std::size_t>(unit)], LabQuantity::kHead);
}

const LabUnit& LabUnitOf(ConductivityUnit unit) {
  return *LabUnitNamed(kConductivityUnitNames[static_cast<std::size_t>(unit)],
                       LabQuantity::kConductivity);
}

std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes,
                                                    const SheetOptions& options) {
  std::variant<LabSheet, CsvError> read = ReadLabSheet(bytes, SheetKind::kPoints, options);
  if (const auto* error = std::get_if<CsvError>(&read)) return *error;
  const LabSheet& sheet = std::get<LabSheet>(read);
  std::variant<ColumnPlaces, CsvError> columns = PlacesOf(sheet);
  if (const auto* error = std::get_if<CsvError>(&columns)) return *error;
  const ColumnPlaces& places = std::get<ColumnPlaces>(columns);

  PointsTable points;
  points.header_line = sheet.header_line;
  points.ignored = sheet.ignored;
  std::unordered_map<std::string, std::size_t> sample_of_name;
  for (const CsvRow& row : sheet.rows) {
    const std::string& name = row.cells[*places[kName]];
    if (TrimCell(name).empty()) return CsvError{row.line, *places[kName] + 1, "no name"};
    CurvePoint point;
    if (auto error = ReadPoint(sheet, row, places, point)) return *error;
    auto [at, added] = sample_of_name.try_emplace(name, points.samples.size());
    if (added) points.samples.push_back({name, row.line, {}});
    points.samples[at->second].points.push_back(point);
  }
  return points;
}

std::variant<PointsTable, CsvError> ReadPointsTable(std::string_view bytes, HeadUnit head_unit,
                                                    ConductivityUnit conductivity_unit) {
  SheetOptions options;
  options.head_unit = &LabUnitOf(head_unit);
  options.conductivity_unit = &LabUnitOf(conductivity_unit);
  return ReadPointsTable(bytes, options);
}

} // namespace soil
