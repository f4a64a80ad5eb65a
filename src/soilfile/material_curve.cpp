#include "soilfile/material_curve.h"

namespace soil {

namespace {

// The last problem found is the one said.
void Say(std::string* problem, std::string text) {
  if (problem != nullptr) *problem = std::move(text);
}

} // namespace

std::optional<double> UsableValue(const Material& material, const MaterialField& field,
                                  std::string* problem) {
  const std::optional<double>& value = material[field].number;
  const std::string key(field.key);
  if (!value) {
    Say(problem, key + " shows no value");
  } else if (IsUnknown(field, *value)) {
    Say(problem, key + " is unknown (999.0)");
  } else if (!field.range.Contains(*value)) {
    Say(problem, key + " is outside its range");
  } else {
    return value;
  }
  return std::nullopt;
}

HydraulicFieldValues HydraulicFieldValuesOf(const Material& material) {
  HydraulicFieldValues values;
  for (std::size_t i = 0; i < kHydraulicFieldCount; ++i)
    values[i] = UsableValue(material, *kHydraulicFields[i]);
  return values;
}

std::optional<VanGenuchten> RetentionCurveOf(const HydraulicFieldValues& values,
                                             std::string* problem) {
  const std::optional<double>& theta_r = values[0];
  const std::optional<double>& theta_s = values[1];
  const std::optional<double>& head = values[2];
  const std::optional<double>& n = values[3];
  if (!theta_r || !theta_s || !head || !n) return std::nullopt;
  if (*theta_r >= *theta_s) {
    Say(problem, "residual_water_content is not below maximum_water_content");
    return std::nullopt;
  }
  return CurveOfFileValues(*theta_r, *theta_s, *head, *n);
}

std::optional<VanGenuchten> RetentionCurveOf(const Material& material, std::string* problem) {
  HydraulicFieldValues values;
  for (std::size_t i = 0; i < kHydraulicFieldCount; ++i)
    if (kHydraulicFields[i]->key != "saturated_hydraulic_conductivity")
      values[i] = UsableValue(material, *kHydraulicFields[i], problem);
  return RetentionCurveOf(values, problem);
}

} // namespace soil
