#include "soilfile/material_export.h"

#include "schema/material_field_rows.h"
#include "schema/name_cell.h"
#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "sheets/csv_table.h"

namespace soil {

std::optional<std::string> NameAsUtf8(const NameText& name) {
  if (NameNeverGiven(name)) return std::nullopt;
  // The padding off first, by the rule of every table (name_cell.h).
  return Latin1Fallback(*NameOfCell(std::string_view(name.data(), name.size())));
}

std::optional<std::string> ExportedName(const Material& material) {
  if (!material[FieldNamed("name")].present) return std::nullopt;
  return NameAsUtf8(material.name);
}

std::string ShownMaterialName(const Material& material) {
  std::optional<std::string> name = ExportedName(material);
  return name ? ShownMaterialName(std::string_view(*name)) : "-";
}

std::string MatchedName(const Material& material) {
  return std::string(
      NameOfCell(std::string_view(material.name.data(), material.name.size())).value_or(""));
}

std::optional<double> ExportedNumber(const MaterialField& field, const FieldValue& value,
                                     const ExportOptions& options) {
  if (!value.number) return std::nullopt;
  if (options.unknown_as_null && IsUnknown(field, *value.number)) return std::nullopt;
  return value.number;
}

std::string CsvHeader() {
  std::string header;
  for (const MaterialField& field : MaterialFields()) {
    header += field.key;
    header += ',';
  }
  header += "line\r\n";
  return header;
}

void AppendCsvRow(std::string& out, const Material& material, const ExportOptions& options) {
  for (const MaterialField& field : MaterialFields()) {
    if (field.kind() == ValueKind::kText) {
      if (auto name = ExportedName(material)) out += CsvField(*name);
    } else if (auto number = ExportedNumber(field, material[field], options)) {
      out += ShortestText(*number);
    }
    out += ',';
  }
  out += std::to_string(material.line);
  out += "\r\n";
}

nlohmann::ordered_json MaterialJson(const Material& material, const ExportOptions& options) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const MaterialField& field : MaterialFields()) {
    nlohmann::ordered_json& value = object[std::string(field.key)];
    if (field.kind() == ValueKind::kText) {
      if (auto name = ExportedName(material)) value = *name;
    } else if (auto number = ExportedNumber(field, material[field], options)) {
      if (field.kind() == ValueKind::kInteger) {
        value = static_cast<std::int64_t>(*number);
      } else {
        value = *number;
      }
    }
  }
  object["line"] = material.line;
  return object;
}

} // namespace soil
