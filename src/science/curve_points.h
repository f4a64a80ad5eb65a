// One measured point of a sample's curves.
#pragma once

#include <optional>

namespace soil {

/// A suction head with the water content and/or the conductivity measured
/// at it.
struct CurvePoint {
  double head = 0;                          ///< cm, >= 0
  std::optional<double> theta;              ///< vol/vol, 0 to 1
  std::optional<double> log10_conductivity; ///< log10 of K in cm/s
};

} // namespace soil
