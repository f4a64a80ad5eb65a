// The thermal conductivity of a dry natural soil from its dry density:
// Johansen, O. (1975), Thermal conductivity of soils, Ph.D. thesis,
// Norwegian University of Science and Technology, Trondheim (CRREL draft
// translation 637, 1977), as Farouki (1981, CRREL Monograph 81-1) gives it:
//   lambda_dry = (0.135 gamma_d + 64.7) / (2700 - 0.947 gamma_d)  W/(m K),
// gamma_d the dry density in kg/m^3, within about 20 %.
#pragma once

#include <string_view>

namespace soil {

/// The short citation the estimates name.
inline constexpr std::string_view kJohansenSource = "Johansen (1975)";

/// lambda_dry in W/(m K) for a dry density in kg/m^3 (below 2851, where the
/// denominator vanishes; the formula is meant for 1000 to 2700).
double JohansenDryConductivity(double dry_density);

} // namespace soil
