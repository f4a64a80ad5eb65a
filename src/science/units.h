// Units the soil values come in.
#pragma once

namespace soil {

/// Seconds in a day: a conductivity in cm/day over this is in cm/s.
inline constexpr double kSecondsPerDay = 86400.0;

} // namespace soil
