#include "science/dry_thermal_conductivity.h"

namespace soil {

double JohansenDryConductivity(double dry_density) {
  return (0.135 * dry_density + 64.7) / (2700.0 - 0.947 * dry_density);
}

} // namespace soil
