// The two ways the reader takes a block as the program writes it, compared:
// at once and line by line, and at once with each speed trick off and with
// each code of the whole-block match, they must give the same materials and
// the same diagnostics.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "soilfile/material_checks.h"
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

/// The readings compared with the one of every trick on.
inline std::vector<std::pair<const char*, ReadTricks>> ReadTrickVariants() {
  std::vector<std::pair<const char*, ReadTricks>> variants = {
      {"without same_as_before", {.same_as_before = false}},
      {"same_as_before never resting", {.same_as_before_rests = false}},
      {"without plain decimals", {.plain_decimals = false}},
      {"the portable block match", {.block_match = VectorCode::kPortable}},
  };
  if (Runs(VectorCode::kAvx2))
    variants.push_back({"the AVX2 block match", {.block_match = VectorCode::kAvx2}});
  return variants;
}

/// The file read both ways and with each variant, which must agree, each
/// reading with the material checks of its own when `with_checks`; the
/// reading.
inline SoilFileContent ReadBothWays(std::string_view file, bool with_checks = false) {
  const auto read = [&](ReadPath path, ReadTricks tricks) {
    MaterialChecks checks;
    return ReadSoilFile(file, with_checks ? &checks : nullptr, {}, path, tricks);
  };
  SoilFileContent whole = read(ReadPath::kWholeBlocks, {});
  const std::string text = ReadingText(whole);
  EXPECT_EQ(text, ReadingText(read(ReadPath::kLineByLine, {}))) << "the two ways of reading differ";
  for (const auto& [name, tricks] : ReadTrickVariants())
    EXPECT_EQ(text, ReadingText(read(ReadPath::kWholeBlocks, tricks)))
        << name << " reads otherwise";
  return whole;
}

} // namespace soil::test
