#include "sheets/estimate_table.h"

#include "schema/material_field_rows.h"
#include "science/texture_fractions.h"
#include "sheets/csv_table.h"
#include "sheets/lab_values.h"
#include "sheets/reply_text.h"

namespace soil {

namespace {

// A number the table gives for `key`, a field or a lab input; nothing
// where the cell is empty or holds the unknown value (IsUnknown).
std::variant<std::optional<double>, GivenError> NumberOf(const GivenMaterial& material,
                                                         std::string_view key) {
  const std::optional<std::string>* text = nullptr;
  std::uint64_t column = 0;
  const MaterialField* field = FieldOfKey(key);
  if (field != nullptr) {
    text = &material[*field];
    column = material.column(*field);
  } else {
    const std::size_t slot = *LabInputSlot(key);
    text = &material.inputs[slot];
    column = material.input_columns[slot];
  }
  if (!*text || TrimCell(**text).empty()) return std::optional<double>{};
  std::optional<double> value = ParseCsvNumber(TrimCell(**text));
  if (!value)
    return GivenError{material.line, column, std::string(key),
                      std::string(key) + " '" + **text + "' is not a number"};
  if (field != nullptr ? IsUnknown(*field, *value) : IsUnknownInput(*value))
    return std::optional<double>{};
  return value;
}

} // namespace

std::variant<EstimateTable, GivenError> ReadEstimateSamples(CsvSource source,
                                                            const SheetOptions& options) {
  GivenTableReader reader(std::move(source), 0, options);
  if (auto error = reader.ReadHeader()) return *error;
  EstimateTable table;
  table.header_line = reader.header_line();
  table.ignored = reader.ignored();
  GivenMaterial material;
  while (reader.Next(material)) {
    bool unclassed = false;
    if (auto error = WorkOutLabValues(material, true, unclassed)) return *error;
    EstimateSample sample;
    sample.line = material.line;
    const MaterialField& name = FieldNamed("name");
    if (!material[name])
      return GivenError{material.line, material.column(name), "name", "the sample has no name"};
    // The names that replies would refuse, refused here, at their cell.
    if (std::optional<std::string> why = NameRefusal(*material[name]))
      return GivenError{material.line, material.column(name), "name", *why};
    sample.name = *material[name];
    for (std::size_t i = 0; i < kTexturePartNames.size(); ++i) {
      const std::optional<std::string>& part = material[*FieldOfKey(kTexturePartNames[i])];
      if (part) sample.texture[i] = std::string(TrimCell(*part));
    }
    std::optional<double>* numbers[] = {&sample.bulk_density,    &sample.theta_33,
                                        &sample.theta_1500,      &sample.intrinsic_density,
                                        &sample.solids_fraction, &sample.porosity};
    const std::string_view keys[] = {"bulk_density",      "theta_33",        "theta_1500",
                                     "intrinsic_density", "solids_fraction", "porosity"};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      auto number = NumberOf(material, keys[i]);
      if (const auto* error = std::get_if<GivenError>(&number)) return *error;
      *numbers[i] = std::get<std::optional<double>>(number);
    }
    table.samples.push_back(std::move(sample));
    material = GivenMaterial();
  }
  if (reader.error()) return *reader.error();
  return table;
}

std::variant<EstimateTable, GivenError> ReadEstimateSamples(std::string_view bytes) {
  return ReadEstimateSamples(CsvBytes(bytes));
}

} // namespace soil
