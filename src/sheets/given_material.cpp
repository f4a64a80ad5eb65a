#include "sheets/given_material.h"

#include <algorithm>

#include "schema/name_cell.h"
#include "schema/utf8_text.h"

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

// The codes of the parts after the material's line, table and origin:
// the fields by slot, the lab inputs, a hinted key, a value set aside by
// the slot of its field.
constexpr std::size_t kInputCode = kRecordCount;
constexpr std::size_t kHintedCode = kInputCode + kLabInputCount;
constexpr std::size_t kSetAsideCode = kHintedCode + 1;

void PutPart(std::string& out, std::size_t code, std::uint64_t column, std::uint64_t line,
             std::size_t table, ValueOrigin origin, const std::optional<std::string>& value) {
  PutNumber(out, code);
  PutNumber(out, column);
  PutNumber(out, line);
  PutNumber(out, table);
  PutNumber(out, static_cast<std::uint64_t>(origin));
  PutNumber(out, value ? value->size() + 1 : 0);
  if (value) out += *value;
}

} // namespace

// The material's line, table and origin, then each part with a place or a
// value: its code, column, line, table, origin, and the value's length
// plus 1 (0 for none) and bytes.
PackedMaterial::PackedMaterial(const GivenMaterial& material) {
  PutNumber(bytes_, material.line);
  PutNumber(bytes_, material.table);
  PutNumber(bytes_, static_cast<std::uint64_t>(material.origin));
  for (std::size_t slot = 0; slot < kRecordCount; ++slot) {
    const std::optional<std::string>& value = material.values[slot];
    if (!value && material.columns[slot] == 0 && material.lines[slot] == 0) continue;
    PutPart(bytes_, slot, material.columns[slot], material.lines[slot], material.tables[slot],
            material.origins[slot], value);
  }
  for (std::size_t k = 0; k < kLabInputCount; ++k) {
    const std::optional<std::string>& value = material.inputs[k];
    if (!value && material.input_columns[k] == 0) continue;
    PutPart(bytes_, kInputCode + k, material.input_columns[k], 0, 0, material.input_origins[k],
            value);
  }
  for (const std::string& key : material.hinted)
    PutPart(bytes_, kHintedCode, 0, 0, 0, ValueOrigin::kMeasured, key);
  for (const SetAsideValue& aside : material.set_aside)
    PutPart(bytes_, kSetAsideCode + aside.slot, aside.column, aside.line, aside.table, aside.origin,
            aside.value);
  bytes_.shrink_to_fit();
}

GivenMaterial PackedMaterial::Unpacked() const {
  GivenMaterial material;
  std::string_view in = bytes_;
  material.line = TakeNumber(in);
  material.table = TakeNumber(in);
  material.origin = static_cast<ValueOrigin>(TakeNumber(in));
  while (!in.empty()) {
    std::uint64_t code = TakeNumber(in);
    std::uint64_t column = TakeNumber(in);
    std::uint64_t line = TakeNumber(in);
    std::uint64_t table = TakeNumber(in);
    auto origin = static_cast<ValueOrigin>(TakeNumber(in));
    std::optional<std::string> value;
    if (std::uint64_t length = TakeNumber(in); length > 0) {
      value = std::string(in.substr(0, length - 1));
      in.remove_prefix(length - 1);
    }
    if (code < kInputCode) {
      material.columns[code] = column;
      material.lines[code] = line;
      material.tables[code] = table;
      material.origins[code] = origin;
      material.values[code] = std::move(value);
    } else if (code < kHintedCode) {
      material.input_columns[code - kInputCode] = column;
      material.input_origins[code - kInputCode] = origin;
      material.inputs[code - kInputCode] = std::move(value);
    } else if (code == kHintedCode) {
      material.hinted.push_back(value.value_or(""));
    } else {
      material.set_aside.push_back(
          {code - kSetAsideCode, value.value_or(""), origin, table, line, column});
    }
  }
  return material;
}

std::optional<std::size_t> LabInputSlot(std::string_view key) {
  const auto* at = std::find(kLabInputKeys.begin(), kLabInputKeys.end(), key);
  if (at == kLabInputKeys.end()) return std::nullopt;
  return static_cast<std::size_t>(at - kLabInputKeys.begin());
}

GivenTableReader::GivenTableReader(CsvSource source, std::size_t table, const SheetOptions& options,
                                   TableMessageSink sink)
    : reader_(std::move(source), SheetKind::kMaterials, options, std::move(sink)), table_(table) {}

GivenError GivenTableReader::Error(const CsvError& error) const {
  return GivenError{error.line, error.column, {}, error.message, table_};
}

std::optional<GivenError> GivenTableReader::ReadHeader() {
  if (auto error = reader_.ReadHeader()) return error_ = Error(*error);
  for (const HeaderMatch& match : reader_.columns())
    columns_.push_back(match.column == nullptr ? std::string_view() : match.column->key);
  for (const IgnoredColumn& ignored : reader_.ignored())
    if (ignored.closest &&
        (*ignored.closest == "sand" || *ignored.closest == "silt" || *ignored.closest == "clay"))
      // What a value by difference must not replace.
      hinted_.push_back(std::string(*ignored.closest) + "=" +
                        std::string(TrimCell(ignored.header)));
  return std::nullopt;
}

bool GivenTableReader::Next(GivenMaterial& material) {
  if (error_) return false;
  if (!reader_.Next(row_)) {
    if (reader_.error()) {
      error_ = Error(*reader_.error());
    } else if (!any_ && reader_.rows() == 0) {
      error_ = GivenError{reader_.header_line(), 0, {}, "the table holds no material", table_};
    }
    return false;
  }
  any_ = true;
  material = GivenMaterial();
  material.line = row_.line;
  material.table = table_;
  material.hinted = hinted_;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].empty()) continue;
    const std::string& cell = row_.cells[i];
    if (columns_[i] == kSourceKey) {
      std::optional<ValueOrigin> origin = OriginNamed(cell);
      if (!origin) {
        error_ = GivenError{row_.line, i + 1, std::string(kSourceKey),
                            QuotedValue(TrimCell(cell)) + " is no source: a source is " +
                                OriginWords() + " (a table without the column is measured)",
                            table_};
        return false;
      }
      material.origin = *origin;
      continue;
    }
    if (std::optional<std::size_t> input = LabInputSlot(columns_[i])) {
      material.input_columns[*input] = i + 1;
      if (!TrimCell(cell).empty()) material.inputs[*input] = cell;
      continue;
    }
    const MaterialField* field = FieldOfKey(columns_[i]);
    std::size_t slot = GivenMaterial::Slot(*field);
    material.columns[slot] = i + 1;
    if (field->kind() == ValueKind::kText) {
      if (std::optional<std::string_view> name = NameOfCell(cell))
        material.values[slot] = std::string(*name);
    } else if (!TrimCell(cell).empty()) {
      material.values[slot] = cell;
    }
  }
  material.input_origins.fill(material.origin);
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
