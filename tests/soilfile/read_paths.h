// The two ways the reader takes a block as the program writes it, compared:
// at once and line by line, they must give the same materials and the same
// diagnostics.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "soilfile/soil_file_reader.h"

namespace soil::test {

/// Everything a reading gave, field by field, as text: equal texts are
/// equal readings.
inline std::string ReadingText(const SoilFileContent& content) {
  std::string text = content.saw_record_line ? "record lines\n" : "no record line\n";
  for (const Material& material : content.materials) {
    text += "material at " + std::to_string(material.line) + " '" +
            std::string(material.name.begin(), material.name.end()) + "'" +
            (material.has_errors ? " with errors" : "") + "\n";
    for (const FieldValue& field : material.fields) {
      text += "  " + std::to_string(field.present) + " " + std::to_string(field.line) + " '" +
              field.text + "' " + (field.asterisks ? "asterisks " : "");
      if (field.number) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%a", *field.number);
        text += digits;
      }
      text += "\n";
    }
  }
  for (const Diagnostic& d : content.diagnostics) {
    text += std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
            std::to_string(static_cast<int>(d.severity)) + " " +
            std::to_string(static_cast<int>(d.kind));
    for (const std::string& argument : d.arguments)
      text += " [" + argument + "]";
    text += " " + d.message + "\n";
  }
  return text;
}

/// The file read both ways, which must agree; the reading.
inline SoilFileContent ReadBothWays(std::string_view file, MaterialCheck* check = nullptr,
                                    MaterialCheck* second_check = nullptr) {
  SoilFileContent whole = ReadSoilFile(file, check, {}, ReadPath::kWholeBlocks);
  SoilFileContent lines =
      ReadSoilFile(file, second_check != nullptr ? second_check : check, {}, ReadPath::kLineByLine);
  EXPECT_EQ(ReadingText(whole), ReadingText(lines)) << "the two ways of reading differ";
  return whole;
}

} // namespace soil::test
