#include "science/solids_heat_capacity.h"

namespace soil {

double DrySpecificHeat(double quartz, double organic) {
  const double other = 1.0 - quartz - organic;
  return quartz * kQuartzSpecificHeat + organic * kOrganicMatterSpecificHeat +
         other * kClayMineralSpecificHeat;
}

} // namespace soil
