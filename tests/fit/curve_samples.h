// Test data for the fit: the class-average van Genuchten parameters of
// Carsel and Parrish (the program's own table, hydraulic_class_averages.h),
// the heads a laboratory measures at, and samples with normal noise that
// every standard library draws alike.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

#include "science/curve_points.h"
#include "science/hydraulic_class_averages.h"
#include "science/van_genuchten.h"

namespace soil::testing {

struct SoilClass {
  std::string_view name;
  double theta_r;
  double theta_s;
  double alpha; // 1/cm
  double n;
  double ks_cm_per_day;

  VanGenuchten curve() const { return {theta_r, theta_s, alpha, n}; }
  double ks() const { return ks_cm_per_day / kSecondsPerDay; } // cm/s
  double hb() const { return 1.0 / alpha; }                    // cm
};

inline SoilClass ClassOfTable(std::string_view name, TextureClass texture) {
  const HydraulicClassAverages& a = CarselParrishAverages(texture);
  return {name, a.residual_water_content, a.saturated_water_content, a.alpha,
          a.n,  a.saturated_conductivity};
}

// In the order the seeded samples of the tests draw from.
inline const std::array<SoilClass, 12> kCarselParrish = {{
    ClassOfTable("sand", TextureClass::kSand),
    ClassOfTable("loamy sand", TextureClass::kLoamySand),
    ClassOfTable("sandy loam", TextureClass::kSandyLoam),
    ClassOfTable("loam", TextureClass::kLoam),
    ClassOfTable("silt", TextureClass::kSilt),
    ClassOfTable("silt loam", TextureClass::kSiltLoam),
    ClassOfTable("sandy clay loam", TextureClass::kSandyClayLoam),
    ClassOfTable("clay loam", TextureClass::kClayLoam),
    ClassOfTable("silty clay loam", TextureClass::kSiltyClayLoam),
    ClassOfTable("sandy clay", TextureClass::kSandyClay),
    ClassOfTable("silty clay", TextureClass::kSiltyClay),
    ClassOfTable("clay", TextureClass::kClay),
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

/// Two samples of UNSODA 2.0, the unsaturated soil hydraulic database of
/// the USDA Agricultural Research Service (Nemes, Schaap, Leij and Wösten
/// 2001, public domain), their points as published: heads in cm, water
/// contents. The first has an interval end that a profile search found too
/// soon (n to 3.68 where it reaches 4.12); the second (code 1163) an
/// interval of theta_s that reached 1 only with a bubbling pressure head of
/// 2e-9 cm.
inline std::vector<CurvePoint> UnsodaSample() {
  return {{13, 0.499, {}},   {36, 0.458, {}},   {99, 0.435, {}},  {340, 0.384, {}},
          {1032, 0.318, {}}, {3096, 0.226, {}}, {9804, 0.219, {}}};
}
inline std::vector<CurvePoint> Unsoda1163() {
  return {{5, 0.4001, {}},    {10, 0.3945, {}},   {20, 0.3853, {}},   {30, 0.3803, {}},
          {40, 0.375, {}},    {50, 0.3713, {}},   {100, 0.3576, {}},  {200, 0.3452, {}},
          {350, 0.3361, {}},  {300, 0.3317, {}},  {500, 0.3248, {}},  {1000, 0.3451, {}},
          {2000, 0.3079, {}}, {4000, 0.3133, {}}, {15000, 0.2849, {}}};
}

/// Uniform in [low, high), in 2^20 steps.
inline double Uniform(NormalNoise& noise, double low, double high) {
  constexpr std::size_t kSteps = 1 << 20;
  return low + (high - low) * static_cast<double>(noise.Below(kSteps)) / kSteps;
}

/// A sharp or sparse sample: theta_r in [0, 0.2], theta_s in [0.3, 0.55],
/// alpha in [0.001, 1] /cm and n in [1.05, 12] (both log-uniform); 5 to 9
/// heads from the lab heads and 5, 15, 50, 150, 500, 2000 and 10,000 cm;
/// normal noise of 0.003, 0.01 or 0.02, water contents clipped to [0.001,
/// 0.999].
inline std::vector<CurvePoint> SharpSparseSample(NormalNoise& noise) {
  VanGenuchten curve{Uniform(noise, 0, 0.2), Uniform(noise, 0.3, 0.55),
                     std::exp(Uniform(noise, std::log(0.001), std::log(1.0))),
                     std::exp(Uniform(noise, std::log(1.05), std::log(12.0)))};
  std::vector<double> heads(kLabHeads.begin(), kLabHeads.end());
  for (double h : {5.0, 15.0, 50.0, 150.0, 500.0, 2000.0, 10000.0})
    heads.push_back(h);
  std::size_t count = 5 + noise.Below(5);
  for (std::size_t i = 0; i < count; ++i) // a partial shuffle: the first `count` heads
    std::swap(heads[i], heads[i + noise.Below(heads.size() - i)]);
  const double sigmas[] = {0.003, 0.01, 0.02};
  double sigma = sigmas[noise.Below(3)];
  std::vector<CurvePoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    double theta = std::clamp(WaterContent(curve, heads[i]) + sigma * noise.Next(), 0.001, 0.999);
    points.push_back({heads[i], theta, {}});
  }
  return points;
}

} // namespace soil::testing
