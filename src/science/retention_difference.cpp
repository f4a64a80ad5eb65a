#include "science/retention_difference.h"

#include <cmath>

namespace soil {

std::array<double, kStandardHeads.size()> StandardWaterContents(const VanGenuchten& curve) {
  std::array<double, kStandardHeads.size()> theta{};
  for (std::size_t i = 0; i < kStandardHeads.size(); ++i)
    theta[i] = WaterContent(curve, kStandardHeads[i]);
  return theta;
}

double RetentionDifference(const std::array<double, kStandardHeads.size()>& a,
                           const std::array<double, kStandardHeads.size()>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

} // namespace soil
