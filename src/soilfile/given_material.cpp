#include "soilfile/given_material.h"

#include "soilfile/name_cell.h"
#include "soilfile/utf8_text.h"

namespace soil {

GivenTableReader::GivenTableReader(CsvSource source, std::size_t table)
    : reader_(std::move(source)), table_(table) {}

GivenError GivenTableReader::Error(const CsvError& error) const {
  return GivenError{error.line, error.column, {}, error.message, table_};
}

std::optional<GivenError> GivenTableReader::ReadHeader() {
  if (auto error = reader_.ReadHeader()) return error_ = Error(*error);
  std::array<std::uint64_t, kRecordCount> seen{};
  const std::vector<std::string>& header = reader_.header();
  for (std::size_t i = 0; i < header.size(); ++i) {
    std::string_view key = TrimCell(header[i]);
    const std::uint64_t column = i + 1;
    if (key == kLineColumn) {
      columns_.push_back(nullptr);
      continue;
    }
    const MaterialField* field = FieldOfKey(key);
    if (field == nullptr) {
      return error_ = GivenError{reader_.header_line(),
                                 column,
                                 {},
                                 "unknown column " + QuotedValue(key) + ": not a material key",
                                 table_};
    }
    auto& first = seen[static_cast<std::size_t>(field->record - 1)];
    if (first != 0) {
      return error_ = GivenError{reader_.header_line(), column, std::string(key),
                                 "the column " + QuotedValue(key) +
                                     " stands twice, first in column " + std::to_string(first),
                                 table_};
    }
    first = column;
    columns_.push_back(field);
  }
  return std::nullopt;
}

bool GivenTableReader::Next(GivenMaterial& material) {
  if (error_) return false;
  if (!reader_.Next(row_)) {
    if (reader_.error()) {
      error_ = Error(*reader_.error());
    } else if (!any_) {
      error_ = GivenError{reader_.header_line(), 0, {}, "the table holds no material", table_};
    }
    return false;
  }
  any_ = true;
  material = GivenMaterial();
  material.line = row_.line;
  material.table = table_;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const MaterialField* field = columns_[i];
    if (field == nullptr) continue;
    const std::string& cell = row_.cells[i];
    std::size_t slot = GivenMaterial::Slot(*field);
    material.columns[slot] = i + 1;
    if (field->kind() == ValueKind::kText) {
      if (std::optional<std::string_view> name = NameOfCell(cell))
        material.values[slot] = std::string(*name);
    } else if (!TrimCell(cell).empty()) {
      material.values[slot] = cell;
    }
  }
  return true;
}

std::variant<std::vector<GivenMaterial>, GivenError> ReadGivenMaterials(std::string_view bytes,
                                                                        std::size_t table) {
  GivenTableReader reader(CsvBytes(bytes), table);
  if (auto error = reader.ReadHeader()) return *error;
  std::vector<GivenMaterial> materials;
  GivenMaterial material;
  while (reader.Next(material))
    materials.push_back(material);
  if (reader.error()) return *reader.error();
  return materials;
}

} // namespace soil
