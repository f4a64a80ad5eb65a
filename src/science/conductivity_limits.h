// How fast water can flow through a soil at saturation: the ranges of
// hydraulic conductivity of R. A. Freeze and J. A. Cherry (1979),
// Groundwater, Prentice-Hall, table 2.2, where clean sand reaches about
// 1e-2 m/s (1 cm/s) and gravel, the most conductive of unconsolidated
// deposits, 1 m/s (100 cm/s). The one home of both limits: the table of
// ranges (key_ranges.h) judges every conductivity a sheet gives by them,
// and the fit its fitted Ks.
#pragma once

namespace soil {

/// A saturated conductivity from this on (cm/s) is one only gravel or the
/// cleanest sand has.
inline constexpr double kHighSaturatedConductivity = 1.0;
/// Above this (cm/s) no soil has it.
inline constexpr double kHighestSaturatedConductivity = 100.0;

} // namespace soil
