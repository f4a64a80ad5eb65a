#include "science/specific_heat.h"

namespace soil {

double DrySpecificHeat(double quartz, double organic) {
  const double other = 1.0 - quartz - organic;
  return quartz * kQuartzSpecificHeat + organic * kOrganicMatterSpecificHeat +
         other * kClayMineralSpecificHeat;
}

} // namespace soil
