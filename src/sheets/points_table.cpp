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
#include "schema/number_text.h"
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

// What a row of the table is.
enum class RowKind { kPoint, kNotMeasured, kRefused };

// Reads one row's point into `point`; the problem with it otherwise, or
// that the row holds neither a water content nor a conductivity (a point
// not measured). The cells are numbers in cm and cm/s (LabSheetReader has
// checked them); a head may be below 0, in a column of matric potentials.
std::variant<RowKind, CsvError> ReadPoint(const LabSheetReader& sheet, const CsvRow& row,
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

  if (!theta && !conductivity) return RowKind::kNotMeasured;
  if (!head) return error(kHead, "no head");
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
  return RowKind::kPoint;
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

namespace {

// The signs of the heads of a table: a column of matric potentials holds
// none above 0.
struct HeadSigns {
  std::optional<std::uint64_t> first_negative; ///< the line of the first head below 0
  std::optional<std::uint64_t> first_positive; ///< the line of the first head above 0
};

} // namespace

std::variant<PointsTable, CsvError> ReadPointsTable(const CsvSource& source,
                                                    const SheetOptions& options,
                                                    std::uint64_t most_points,
                                                    const TableMessageSink& sink) {
  std::uint64_t refused = 0;
  bool stopped = false;
  // The reader's errors and the table's own, counted; without a sink the
  // first is the result.
  std::optional<CsvError> first_error;
  const TableMessageSink count = [&](const TableMessage& message) {
    if (message.severity != TableSeverity::kError) return !sink || sink(message);
    ++refused;
    if (!sink) {
      first_error = CsvError{message.line, message.column, message.text};
      return false;
    }
    if (!sink(message)) stopped = true;
    return !stopped;
  };
  LabSheetReader reader(source, SheetKind::kPoints, options, count);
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
  HeadSigns signs;
  std::uint64_t not_measured = 0;
  std::uint64_t first_not_measured = 0;
  CsvRow row;
  const auto refuse = [&](const CsvError& error) {
    return count({error.line, error.column, TableSeverity::kError, error.message});
  };
  while (!stopped && !first_error && reader.Next(row)) {
    const std::uint64_t name_column = *places[kName] + 1;
    std::optional<std::string_view> name = NameOfCell(row.cells[*places[kName]]);
    CurvePoint point;
    auto read = ReadPoint(reader, row, places, point);
    if (const auto* error = std::get_if<CsvError>(&read)) {
      refuse(*error);
      continue;
    }
    if (std::get<RowKind>(read) == RowKind::kNotMeasured) {
      if (not_measured++ == 0) first_not_measured = row.line;
      continue;
    }
    if (!name) {
      refuse({row.line, name_column, "no name"});
      continue;
    }
    if (point.head < 0 && !signs.first_negative) signs.first_negative = row.line;
    if (point.head > 0 && !signs.first_positive) signs.first_positive = row.line;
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
  if (first_error) return *first_error;
  if (reader.error()) return *reader.error();
  if (stopped) return table; // the sink has the errors

  const std::size_t head_column = *places[kHead] + 1;
  const std::string head_header(TrimCell(reader.header()[head_column - 1]));
  if (signs.first_negative && signs.first_positive) {
    refuse({std::max(*signs.first_negative, *signs.first_positive), head_column,
            AboutColumn(head_header, "head",
                        "heads below 0 (from line " + std::to_string(*signs.first_negative) +
                            ") and above 0 (from line " + std::to_string(*signs.first_positive) +
                            ") in one column: suctions are 0 or more, matric potentials 0 or "
                            "less")});
    if (first_error) return *first_error;
  } else if (signs.first_negative) {
    for (StoredPoint& point : table.points)
      point.head = -point.head + 0.0;
    count({*signs.first_negative, head_column, TableSeverity::kNote,
           "column " + QuotedValue(head_header) +
               " holds no head above 0: read as matric potentials, each head the suction of its "
               "magnitude"});
  }
  if (not_measured > 0)
    count({first_not_measured, 0, TableSeverity::kNote,
           CountText(not_measured, "row", "rows") +
               " without a water content or a conductivity skipped, as points not measured"});
  if (!grouped) GroupBySample(table, owners);
  if (table.samples.empty() && refused == 0)
    return CsvError{reader.header_line(), 0, "the table holds no sample"};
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
