// A material's values as a curve or a comparison takes them, and its
// retention curve: one rule for check, plot and the Rosetta comparison of
// which values are known.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "schema/material_field_rows.h"
#include "science/van_genuchten.h"
#include "soilfile/soil_file_reader.h"

namespace soil {

/// The value of `field` where it is usable: shown as a number, not the
/// unknown value (IsUnknown) and within the field's range. Otherwise
/// nothing, and `problem`, when given, says why (the last problem found
/// is the one said).
std::optional<double> UsableValue(const Material& material, const MaterialField& field,
                                  std::string* problem = nullptr);

/// The usable values of the hydraulic fields, in kHydraulicFields' order.
using HydraulicFieldValues = std::array<std::optional<double>, kHydraulicFieldCount>;
HydraulicFieldValues HydraulicFieldValuesOf(const Material& material);

/// The retention curve of theta_r, theta_s, the bubbling pressure head and
/// n, where all four are usable and theta_r is below theta_s; otherwise
/// nothing, and `problem`, when given, says why.
std::optional<VanGenuchten> RetentionCurveOf(const HydraulicFieldValues& values,
                                             std::string* problem = nullptr);
std::optional<VanGenuchten> RetentionCurveOf(const Material& material,
                                             std::string* problem = nullptr);

} // namespace soil
