#include "soilfile/estimate_table.h"

#include <algorithm>

#include "soilfile/csv_table.h"
#include "soilscience/texture_fractions.h"

namespace soil {

namespace {

// What a column holds for a sample; kIgnored for the other material keys.
enum class Column { kIgnored, kName, kSand, kSilt, kClay, kBulkDensity, kTheta33, kTheta1500 };

std::optional<Column> ColumnOf(std::string_view key) {
  if (key == "name") return Column::kName;
  for (std::size_t i = 0; i < kTexturePartNames.size(); ++i)
    if (key == kTexturePartNames[i])
      return static_cast<Column>(static_cast<int>(Column::kSand) + i);
  if (key == "bulk_density") return Column::kBulkDensity;
  if (key == kWaterContentInputs[0]) return Column::kTheta33;
  if (key == kWaterContentInputs[1]) return Column::kTheta1500;
  if (key == kLineColumn || FieldOfKey(key) != nullptr) return Column::kIgnored;
  return std::nullopt;
}

} // namespace

std::variant<std::vector<EstimateSample>, GivenError> ReadEstimateSamples(std::string_view bytes) {
  auto parsed = ParseCsv(bytes);
  if (const auto* error = std::get_if<CsvError>(&parsed))
    return GivenError{error->line, error->column, {}, error->message};
  const CsvTable& table = std::get<CsvTable>(parsed);

  std::vector<Column> columns;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < table.header.size(); ++i) {
    const std::string key(TrimCell(table.header[i]));
    std::optional<Column> column = ColumnOf(key);
    if (!column)
      return GivenError{table.header_line,
                        i + 1,
                        {},
                        "unknown column '" + key + "': not a material key, theta_33 or theta_1500"};
    auto first = std::find(keys.begin(), keys.end(), key);
    if (first != keys.end())
      return GivenError{table.header_line, i + 1, key,
                        "the column '" + key + "' stands twice, first in column " +
                            std::to_string(first - keys.begin() + 1)};
    columns.push_back(*column);
    keys.push_back(key);
  }
  if (std::find(columns.begin(), columns.end(), Column::kName) == columns.end())
    return GivenError{table.header_line, 0, {}, "the table has no name column"};

  std::vector<EstimateSample> samples;
  for (const CsvRow& row : table.rows) {
    EstimateSample sample;
    sample.line = row.line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string& cell = row.cells[i];
      const std::string_view trimmed = TrimCell(cell);
      const auto refuse = [&](const std::string& message) {
        return GivenError{row.line, i + 1, keys[i], message};
      };
      switch (columns[i]) {
      case Column::kIgnored:
        break;
      case Column::kName:
        sample.name = cell;
        break;
      case Column::kSand:
      case Column::kSilt:
      case Column::kClay:
        sample.texture[static_cast<std::size_t>(static_cast<int>(columns[i]) -
                                                static_cast<int>(Column::kSand))] = trimmed;
        break;
      case Column::kBulkDensity:
      case Column::kTheta33:
      case Column::kTheta1500: {
        if (trimmed.empty()) break;
        std::optional<double> value = ParseCsvNumber(trimmed);
        if (!value) return refuse(keys[i] + " '" + std::string(trimmed) + "' is not a number");
        if (columns[i] == Column::kBulkDensity) sample.bulk_density = value;
        if (columns[i] == Column::kTheta33) sample.theta_33 = value;
        if (columns[i] == Column::kTheta1500) sample.theta_1500 = value;
        break;
      }
      }
    }
    if (sample.name.empty()) return GivenError{row.line, 0, "name", "the sample has no name"};
    samples.push_back(std::move(sample));
  }
  if (samples.empty()) return GivenError{table.header_line, 0, {}, "the table holds no sample"};
  return samples;
}

} // namespace soil
