#include "soilfile/given_material.h"

#include "soilfile/csv_table.h"

namespace soil {

namespace {

std::variant<std::vector<GivenMaterial>, GivenError> ReadTable(std::string_view bytes) {
  auto parsed = ParseCsv(bytes);
  if (const auto* error = std::get_if<CsvError>(&parsed))
    return GivenError{error->line, error->column, {}, error->message};
  const CsvTable& table = std::get<CsvTable>(parsed);

  // The field of each column; null for an ignored one.
  std::vector<const MaterialField*> columns;
  std::array<std::uint64_t, kRecordCount> seen{};
  for (std::size_t i = 0; i < table.header.size(); ++i) {
    std::string_view key = TrimCell(table.header[i]);
    const std::uint64_t column = i + 1;
    if (key == kLineColumn) {
      columns.push_back(nullptr);
      continue;
    }
    const MaterialField* field = FieldOfKey(key);
    if (field == nullptr) {
      return GivenError{table.header_line,
                        column,
                        {},
                        "unknown column '" + std::string(key) + "': not a material key"};
    }
    auto& first = seen[static_cast<std::size_t>(field->record - 1)];
    if (first != 0) {
      return GivenError{table.header_line, column, std::string(key),
                        "the column '" + std::string(key) + "' stands twice, first in column " +
                            std::to_string(first)};
    }
    first = column;
    columns.push_back(field);
  }

  std::vector<GivenMaterial> materials;
  for (const CsvRow& row : table.rows) {
    GivenMaterial material;
    material.line = row.line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const MaterialField* field = columns[i];
      if (field == nullptr) continue;
      const std::string& cell = row.cells[i];
      material.columns[GivenMaterial::Slot(*field)] = i + 1;
      bool given = field->kind() == ValueKind::kText ? !cell.empty() : !TrimCell(cell).empty();
      if (given) material.values[GivenMaterial::Slot(*field)] = cell;
    }
    materials.push_back(std::move(material));
  }
  if (materials.empty()) return GivenError{table.header_line, 0, {}, "the table holds no material"};
  return materials;
}

} // namespace

std::variant<std::vector<GivenMaterial>, GivenError> ReadGivenMaterials(std::string_view bytes,
                                                                        std::size_t table) {
  auto read = ReadTable(bytes);
  if (auto* error = std::get_if<GivenError>(&read)) {
    error->table = table;
  } else {
    for (GivenMaterial& material : std::get<std::vector<GivenMaterial>>(read))
      material.table = table;
  }
  return read;
}

} // namespace soil
