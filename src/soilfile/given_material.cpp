#include "soilfile/given_material.h"

#include "soilfile/name_cell.h"
#include "soilfile/utf8_text.h"

namespace soil {

namespace {

// Whole numbers in 7 bits a byte, the last byte's high bit clear.
void PutNumber(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7FU) | 0x80U);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::uint64_t TakeNumber(std::string_view& in) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    value |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
    if ((byte & 0x80U) == 0) return value;
  }
}

} // namespace

// The material's line and table, then for each field with a place or a
// value: its slot, column, line, table, and the value's length plus 1 (0
// for none) and bytes.
PackedMaterial::PackedMaterial(const GivenMaterial& material) {
  PutNumber(bytes_, material.line);
  PutNumber(bytes_, material.table);
  for (std::size_t slot = 0; slot < kRecordCount; ++slot) {
    const std::optional<std::string>& value = material.values[slot];
    if (!value && material.columns[slot] == 0 && material.lines[slot] == 0) continue;
    PutNumber(bytes_, slot);
    PutNumber(bytes_, material.columns[slot]);
    PutNumber(bytes_, material.lines[slot]);
    PutNumber(bytes_, material.tables[slot]);
    PutNumber(bytes_, value ? value->size() + 1 : 0);
    if (value) bytes_ += *value;
  }
  bytes_.shrink_to_fit();
}

GivenMaterial PackedMaterial::Unpacked() const {
  GivenMaterial material;
  std::string_view in = bytes_;
  material.line = TakeNumber(in);
  material.table = TakeNumber(in);
  while (!in.empty()) {
    std::uint64_t slot = TakeNumber(in);
    material.columns[slot] = TakeNumber(in);
    material.lines[slot] = TakeNumber(in);
    material.tables[slot] = TakeNumber(in);
    if (std::uint64_t length = TakeNumber(in); length > 0) {
      material.values[slot] = std::string(in.substr(0, length - 1));
      in.remove_prefix(length - 1);
    }
  }
  return material;
}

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
