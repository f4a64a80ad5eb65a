#include "science/hydraulic_class_averages.h"

#include <array>

namespace soil {

namespace {

using enum TextureClass;

// Carsel and Parrish (1988), the class means of theta_r, theta_s, alpha, n
// and Ks, in the order of TextureClass; Ks in cm/day, as the HYDRUS soil
// catalog and later tables print these figures.
constexpr std::array<HydraulicClassAverages, kTextureClassCount> kAverages = {{
    {kSand, 0.045, 0.43, 0.145, 2.68, 712.8},
    {kLoamySand, 0.057, 0.41, 0.124, 2.28, 350.2},
    {kSandyLoam, 0.065, 0.41, 0.075, 1.89, 106.1},
    {kLoam, 0.078, 0.43, 0.036, 1.56, 24.96},
    {kSiltLoam, 0.067, 0.45, 0.020, 1.41, 10.8},
    {kSilt, 0.034, 0.46, 0.016, 1.37, 6.0},
    {kSandyClayLoam, 0.100, 0.39, 0.059, 1.48, 31.44},
    {kClayLoam, 0.095, 0.41, 0.019, 1.31, 6.24},
    {kSiltyClayLoam, 0.089, 0.43, 0.010, 1.23, 1.68},
    {kSandyClay, 0.100, 0.38, 0.027, 1.23, 2.88},
    {kSiltyClay, 0.070, 0.36, 0.005, 1.09, 0.48},
    {kClay, 0.068, 0.38, 0.008, 1.09, 4.80},
}};

static_assert(InTextureClassOrder(kAverages),
              "one row per texture class, in the order of TextureClass");

} // namespace

const HydraulicClassAverages& CarselParrishAverages(TextureClass texture) {
  return kAverages.at(static_cast<std::size_t>(texture));
}

std::array<double, 5> FileValuesOf(const HydraulicClassAverages& a) {
  return {a.residual_water_content, a.saturated_water_content, 1.0 / a.alpha, a.n,
          a.saturated_conductivity / kSecondsPerDay};
}

} // namespace soil
