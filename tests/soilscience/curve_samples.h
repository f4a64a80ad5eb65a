// Test data for the fit: the class-average van Genuchten parameters of
// Carsel and Parrish, the heads a laboratory measures at, and samples with
// normal noise that every standard library draws alike.
//
// Carsel, R. F. and Parrish, R. S. (1988), Developing joint probability
// distributions of soil water retention characteristics, Water Resources
// Research 24(5), 755-769, Table 3 (class means; Ks in cm/day).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

#include "soilscience/curve_points.h"
#include "soilscience/van_genuchten.h"

namespace soil::testing {

struct SoilClass {
  std::string_view name;
  double theta_r;
  double theta_s;
  double alpha; // 1/cm
  double n;
  double ks_cm_per_day;

  VanGenuchten curve() const { return {theta_r, theta_s, alpha, n}; }
  double ks() const { return ks_cm_per_day / 86400.0; } // cm/s
  double hb() const { return 1.0 / alpha; }             // cm
};

inline constexpr std::array<SoilClass, 12> kCarselParrish = {{
    {"sand", 0.045, 0.43, 0.145, 2.68, 712.8},
    {"loamy sand", 0.057, 0.41, 0.124, 2.28, 350.2},
    {"sandy loam", 0.065, 0.41, 0.075, 1.89, 106.1},
    {"loam", 0.078, 0.43, 0.036, 1.56, 24.96},
    {"silt", 0.034, 0.46, 0.016, 1.37, 6.0},
    {"silt loam", 0.067, 0.45, 0.020, 1.41, 10.8},
    {"sandy clay loam", 0.100, 0.39, 0.059, 1.48, 31.44},
    {"clay loam", 0.095, 0.41, 0.019, 1.31, 6.24},
    {"silty clay loam", 0.089, 0.43, 0.010, 1.23, 1.68},
    {"sandy clay", 0.100, 0.38, 0.027, 1.23, 2.88},
    {"silty clay", 0.070, 0.36, 0.005, 1.09, 0.48},
    {"clay", 0.068, 0.38, 0.008, 1.09, 4.80},
}};

/// The class of that name.
inline const SoilClass& ClassNamed(std::string_view name) {
  for (const SoilClass& c : kCarselParrish)
    if (c.name == name) return c;
  return kCarselParrish.front();
}

/// The suction heads of the samples, in cm.
inline constexpr std::array<double, 12> kLabHeads = {0,   10,  20,   33,   60,   100,
                                                     200, 330, 1000, 3300, 6000, 15000};

/// Standard normal numbers by Box–Muller on std::mt19937_64, whose output
/// the standard fixes (std::normal_distribution's is not).
class NormalNoise {
public:
  explicit NormalNoise(std::uint64_t seed) : bits_(seed) {}

  double Next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    // u1 in (0, 1], u2 in [0, 1).
    double u1 = static_cast<double>((bits_() >> 11) + 1) * 0x1p-53;
    double u2 = static_cast<double>(bits_() >> 11) * 0x1p-53;
    double radius = std::sqrt(-2.0 * std::log(u1));
    double angle = 2.0 * std::numbers::pi * u2;
    spare_ = radius * std::sin(angle);
    has_spare_ = true;
    return radius * std::cos(angle);
  }

  /// Uniform in [0, n).
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(bits_() % n); }

private:
  std::mt19937_64 bits_;
  double spare_ = 0;
  bool has_spare_ = false;
};

/// The water contents of `soil` at the lab heads, each with normal noise of
/// `sigma`; with `conductivities`, K at the first `conductivities` heads
/// (exact: the noise is in theta only).
inline std::vector<CurvePoint> NoisySample(const SoilClass& soil, double sigma, NormalNoise& noise,
                                           std::size_t conductivities = 0) {
  std::vector<CurvePoint> points;
  for (std::size_t i = 0; i < kLabHeads.size(); ++i) {
    CurvePoint point;
    point.head = kLabHeads[i];
    point.theta = WaterContent(soil.curve(), point.head) + sigma * noise.Next();
    if (i < conductivities)
      point.log10_conductivity = std::log10(Conductivity(soil.curve(), soil.ks(), point.head));
    points.push_back(point);
  }
  return points;
}

} // namespace soil::testing
