// The samples of a lab table for the estimate command: a name, sand, silt
// and clay as fractions of 1 (as the file holds them), the bulk density
// (g/cm3) and the water contents at 330 cm and 15,000 cm suction (theta_33
// and theta_1500, cm3/cm3). Any other material key may stand beside them
// and is not read, so a table of replies --from serves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "soilfile/given_material.h"

namespace soil {

/// The lab inputs that are no field of the file.
inline constexpr std::array<std::string_view, 2> kWaterContentInputs = {"theta_33", "theta_1500"};

struct EstimateSample {
  std::uint64_t line = 0;
  std::string name;
  /// sand, silt, clay as written; empty where not given.
  std::array<std::string, 3> texture;
  std::optional<double> bulk_density;
  std::optional<double> theta_33;
  std::optional<double> theta_1500;
};

/// The samples of the table, or the first problem of the table: malformed
/// CSV, no name column, a column that is neither a material key nor a lab
/// input, a column twice, a cell that is not a number, a sample without a
/// name, no sample.
std::variant<std::vector<EstimateSample>, GivenError> ReadEstimateSamples(std::string_view bytes);

} // namespace soil
