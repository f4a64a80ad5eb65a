// Average van Genuchten parameters and saturated hydraulic conductivity of
// each USDA texture class, from the soils of the USDA Soil Conservation
// Service's data base: Carsel, R. F., and R. S. Parrish (1988), Developing
// joint probability distributions of soil water retention characteristics,
// Water Resources Research 24(5), 755-769.
#pragma once

#include <array>
#include <string_view>

#include "science/texture_class.h"
#include "science/units.h"

namespace soil {

struct HydraulicClassAverages {
  TextureClass texture;
  double residual_water_content;  ///< theta_r (vol/vol)
  double saturated_water_content; ///< theta_s (vol/vol)
  double alpha;                   ///< 1/cm
  double n;
  double saturated_conductivity; ///< Ks in cm/day
};

/// The short citation the estimates name: "Carsel and Parrish (1988)".
inline constexpr std::string_view kCarselParrishSource = "Carsel and Parrish (1988)";

/// The averages of `texture`'s class.
const HydraulicClassAverages& CarselParrishAverages(TextureClass texture);

/// The averages as the file holds them: theta_r, theta_s, the bubbling
/// pressure head 1/alpha (cm), n, and Ks in cm/s.
std::array<double, 5> FileValuesOf(const HydraulicClassAverages& averages);

} // namespace soil
