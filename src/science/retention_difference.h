// How far two water retention curves stand apart: the root mean square of
// their difference in water content at twelve standard suction heads, from
// saturation to the wilting point.
#pragma once

#include <array>

#include "science/van_genuchten.h"

namespace soil {

/// The heads (cm) at which curves are compared: 0, 10, 20, 33, 60, 100,
/// 200, 330, 1000, 3300, 6000 and 15,000 cm.
inline constexpr std::array<double, 12> kStandardHeads = {0,   10,  20,   33,   60,   100,
                                                          200, 330, 1000, 3300, 6000, 15000};

/// The curve's water contents at the standard heads.
std::array<double, kStandardHeads.size()> StandardWaterContents(const VanGenuchten& curve);

/// The root mean square of a - b over the standard heads (cm3/cm3).
double RetentionDifference(const std::array<double, kStandardHeads.size()>& a,
                           const std::array<double, kStandardHeads.size()>& b);

} // namespace soil
