// The specific heat of a dry soil's solids, as the sum of its constituents'
// specific heats weighted by their mass fractions (de Vries, D. A. (1963),
// Thermal properties of soils, in Physics of Plant Environment, ed. W. R.
// van Wijk, North-Holland, Amsterdam, 210-235). The constituents' figures
// as Moene, A. F., and J. C. van Dam (2014), Transport in the
// Atmosphere-Vegetation-Soil Continuum, Cambridge University Press, Table
// 2.2, reprint them from de Vries, for 10-20 degrees C:
//   quartz 0.80e3, clay minerals 0.90e3, organic matter 1.9e3 J/(kg K).
#pragma once

#include <string_view>

namespace soil {

/// The short citation the estimates name.
inline constexpr std::string_view kSpecificHeatSource = "de Vries (1963)";

/// The constituents' specific heats, J/(kg K).
inline constexpr double kQuartzSpecificHeat = 800.0;
inline constexpr double kClayMineralSpecificHeat = 900.0;
inline constexpr double kOrganicMatterSpecificHeat = 1900.0;

/// The specific heat (J/(kg K)) of dry solids of which `quartz` and
/// `organic` are the mass fractions (quartz + organic at most 1), the rest
/// minerals other than quartz, which de Vries counts as clay minerals.
double DrySpecificHeat(double quartz, double organic);

} // namespace soil
