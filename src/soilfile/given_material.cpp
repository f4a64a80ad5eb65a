#include "soilfile/given_material.h"

#include <algorithm>

#include "soilfile/csv_table.h"

namespace soil {

namespace {

std::variant<GivenTable, GivenError> ReadTable(std::string_view bytes,
                                               const SheetOptions& options) {
  auto read = ReadLabSheet(bytes, SheetKind::kMaterials, options);
  if (const auto* error = std::get_if<CsvError>(&read))
    return GivenError{error->line, error->column, {}, error->message};
  LabSheet& sheet = std::get<LabSheet>(read);

  std::vector<std::string> hinted;
  for (const IgnoredColumn& ignored : sheet.ignored)
    if (ignored.closest) hinted.emplace_back(*ignored.closest);

  GivenTable table;
  for (const CsvRow& row : sheet.rows) {
    GivenMaterial material;
    material.line = row.line;
    material.hinted = hinted;
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
      if (sheet.columns[i].column == nullptr) continue;
      std::string_view key = sheet.columns[i].column->key;
      const std::string& cell = row.cells[i];
      if (std::optional<std::size_t> input = LabInputSlot(key)) {
        material.input_columns[*input] = i + 1;
        if (!TrimCell(cell).empty()) material.inputs[*input] = cell;
        continue;
      }
      const MaterialField& field = *FieldOfKey(key);
      material.columns[GivenMaterial::Slot(field)] = i + 1;
      bool given = field.kind() == ValueKind::kText ? !cell.empty() : !TrimCell(cell).empty();
      if (given) material.values[GivenMaterial::Slot(field)] = cell;
    }
    table.materials.push_back(std::move(material));
  }
  if (table.materials.empty())
    return GivenError{sheet.header_line, 0, {}, "the table holds no material"};
  table.header = std::move(sheet.header);
  table.header_line = sheet.header_line;
  table.ignored = std::move(sheet.ignored);
  return table;
}

} // namespace

std::optional<std::size_t> LabInputSlot(std::string_view key) {
  auto at = std::find(kLabInputKeys.begin(), kLabInputKeys.end(), key);
  if (at == kLabInputKeys.end()) return std::nullopt;
  return static_cast<std::size_t>(at - kLabInputKeys.begin());
}

std::variant<GivenTable, GivenError> ReadGivenTable(std::string_view bytes, std::size_t table,
                                                    const SheetOptions& options) {
  auto read = ReadTable(bytes, options);
  if (auto* error = std::get_if<GivenError>(&read)) {
    error->table = table;
  } else {
    for (GivenMaterial& material : std::get<GivenTable>(read).materials)
      material.table = table;
  }
  return read;
}

std::variant<std::vector<GivenMaterial>, GivenError> ReadGivenMaterials(std::string_view bytes,
                                                                        std::size_t table) {
  auto read = ReadGivenTable(bytes, table, {});
  if (auto* error = std::get_if<GivenError>(&read)) return *error;
  return std::move(std::get<GivenTable>(read).materials);
}

} // namespace soil
