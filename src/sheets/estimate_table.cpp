#include "sheets/estimate_table.h"

#include "schema/material_field_rows.h"
#include "science/texture_fractions.h"
#include "sheets/csv_table.h"
#include "sheets/lab_values.h"
#include "sheets/reply_text.h"
#include "sheets/short_names.h"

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

EstimateSampleReader::EstimateSampleReader(CsvSource source, const SheetOptions& options,
                                           TableMessageSink sink, bool long_names)
    : sink_(sink), reader_(std::move(source), 0, options, std::move(sink)),
      long_names_(long_names) {}

std::optional<GivenError> EstimateSampleReader::ReadHeader() {
  error_ = reader_.ReadHeader();
  return error_;
}

bool EstimateSampleReader::Refuse(GivenError error) {
  if (!sink_) {
    error_ = std::move(error);
    return false;
  }
  if (!sink_({error.line, error.column, TableSeverity::kError, std::move(error.message)}))
    stopped_ = true;
  return !stopped_;
}

bool EstimateSampleReader::Next(EstimateSample& sample) {
  while (!error_ && !stopped_) {
    material_ = GivenMaterial();
    if (!reader_.Next(material_)) {
      error_ = reader_.error();
      return false;
    }
    std::optional<GivenError> problem = Read(sample);
    if (!problem) return true;
    if (!Refuse(std::move(*problem))) return false;
  }
  return false;
}

std::optional<GivenError> EstimateSampleReader::Read(EstimateSample& sample) {
  bool unclassed = false;
  if (auto error = WorkOutLabValues(material_, true, unclassed)) return error;
  sample = EstimateSample();
  sample.line = material_.line;
  const MaterialField& name = FieldNamed("name");
  if (!material_[name])
    return GivenError{material_.line, material_.column(name), "name", "the sample has no name"};
  // The names that replies would refuse, refused here, at their cell.
  if (std::optional<std::string> why =
          long_names_ ? ShortNameRefusal(*material_[name]) : TableNameRefusal(*material_[name]))
    return GivenError{material_.line, material_.column(name), "name", *why};
  sample.name = *material_[name];
  for (std::size_t i = 0; i < kTexturePartNames.size(); ++i) {
    const std::optional<std::string>& part = material_[*FieldOfKey(kTexturePartNames[i])];
    if (part) sample.texture[i] = std::string(TrimCell(*part));
  }
  std::optional<double>* numbers[] = {&sample.bulk_density,    &sample.theta_33,
                                      &sample.theta_1500,      &sample.intrinsic_density,
                                      &sample.solids_fraction, &sample.porosity};
  const std::string_view keys[] = {"bulk_density",      "theta_33",        "theta_1500",
                                   "intrinsic_density", "solids_fraction", "porosity"};
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    auto number = NumberOf(material_, keys[i]);
    if (const auto* error = std::get_if<GivenError>(&number)) return *error;
    *numbers[i] = std::get<std::optional<double>>(number);
  }
  return std::nullopt;
}

} // namespace soil
