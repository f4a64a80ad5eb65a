// The quartz content of the solids by USDA texture class, as land-surface
// models take it for the thermal conductivity of the soil: Peters-Lidard,
// C. D., E. Blackburn, X. Liang, and E. F. Wood (1998), The effect of soil
// thermal conductivity parameterization on surface energy fluxes and
// temperatures, Journal of the Atmospheric Sciences 55(7), 1209-1224.
#pragma once

#include <string_view>

#include "science/texture_class.h"

namespace soil {

/// The short citation the estimates name.
inline constexpr std::string_view kQuartzSource = "Peters-Lidard et al. (1998)";

/// The quartz content (fraction of the solids) of `texture`'s class.
double QuartzContentOfClass(TextureClass texture);

} // namespace soil
