// The check that an export gives exactly the values a file's records show:
// every cell of every CSV row, written back through the writer's own
// record rendering, must give the very line of the file it came from.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "schema/records.h"
#include "sheets/csv_table.h"
#include "soilfile/material_export.h"
#include "soilfile/soil_file_text.h"

namespace soil::test {

/// What is wrong with `csv` as the export of `file`, a file without errors:
/// empty when every material has a row and every row's cells render into
/// the file's lines byte for byte.
inline std::string ExportRoundTripProblems(const std::string& file, std::string_view csv) {
  auto parsed = ParseCsv(csv);
  if (const auto* error = std::get_if<CsvError>(&parsed))
    return "the CSV does not parse: " + error->message;
  const CsvTable& table = std::get<CsvTable>(parsed);
  const std::vector<std::string> lines = SplitLines(file);
  std::size_t blocks = 0;
  for (const std::string& line : lines)
    if (line.find("!new soil name") == kValueAreaWidth) ++blocks;
  if (table.rows.size() != blocks)
    return std::to_string(table.rows.size()) + " rows for " + std::to_string(blocks) + " blocks";
  if (table.header.size() != static_cast<std::size_t>(kRecordCount) + 1)
    return "a header of " + std::to_string(table.header.size()) + " cells";

  std::string rendered;
  for (const CsvRow& row : table.rows) {
    const std::string& line_cell = row.cells.back();
    std::size_t first = std::stoul(line_cell) - 1;
    for (int record = 1; record <= kRecordCount; ++record) {
      const MaterialField& field = FieldOfRecord(record);
      const std::string& cell = row.cells[SlotOfRecord(record)];
      std::size_t at = first + SlotOfRecord(record);
      if (at >= lines.size()) return "row of line " + line_cell + " runs past the file";
      const std::string& line = lines[at];
      std::string where = "line " + std::to_string(at + 1) + " (" + std::string(field.key) + ")";
      if (field.kind() == ValueKind::kText) {
        NameText name{};
        std::copy_n(line.begin(), name.size(), name.begin());
        std::string expected = NameAsUtf8(name).value_or("");
        if (cell != expected) return where + ": name cell '" + cell + "'";
        RenderRecordValue(rendered, field, name);
      } else if (cell.empty()) {
        // No value: the field must be asterisks, what any value too wide
        // for it renders as.
        if (field.kind() == ValueKind::kInteger) {
          RenderRecordValue(rendered, field, std::int32_t{1000000});
        } else {
          RenderRecordValue(rendered, field, 1e30F);
        }
      } else {
        std::optional<double> number = ParseCsvNumber(cell);
        if (!number) return where + ": cell '" + cell + "' is no number";
        if (field.kind() == ValueKind::kInteger) {
          RenderRecordValue(rendered, field, static_cast<std::int32_t>(*number));
        } else {
          RenderRecordValue(rendered, field, static_cast<float>(*number));
        }
      }
      if (rendered != line) return where + ": cell '" + cell + "' renders as '" + rendered + "'";
    }
  }
  return {};
}

} // namespace soil::test
