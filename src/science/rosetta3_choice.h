// Which Rosetta 3 model a sample gets, and why: the one with the most
// inputs that are given and valid, taken in order (texture, then bulk
// density, then theta_33, then theta_1500), as Zhang and Schaap (2017)
// state the networks' validity:
//  - sand, silt and clay each at least 0, adding up to 99-101 %, which is
//    the texture that ReadTexture (texture_fractions.h) accepts;
//  - bulk density 0.5-2.0 g/cm3;
//  - 0 < theta_1500 < theta_33 < 1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "science/texture_fractions.h"

namespace soil {

/// What a sample gives the networks. The texture is in percent and valid.
struct Rosetta3Sample {
  std::array<double, 3> texture{};    ///< sand, silt, clay (%)
  std::optional<double> bulk_density; ///< g/cm3
  std::optional<double> theta_33;     ///< cm3/cm3 at 330 cm suction
  std::optional<double> theta_1500;   ///< cm3/cm3 at 15,000 cm suction
};

inline constexpr double kRosetta3LeastBulkDensity = 0.5;
inline constexpr double kRosetta3MostBulkDensity = 2.0;

/// The sample of a valid texture (ReadTexture with TextureSum::kCheck), its
/// parts in percent as written.
Rosetta3Sample Rosetta3SampleOf(const Texture& texture, TextureScale scale);

struct Rosetta3Choice {
  int model = 2;
  std::string reason; ///< "model 3: bulk density given, theta_33 not given"
};

/// The best model for the sample.
Rosetta3Choice ChooseRosetta3Model(const Rosetta3Sample& sample);

/// Model `model` (2 to 5) for the sample, or what keeps the sample from it:
/// "model 4 needs theta_33, which is not given".
std::variant<Rosetta3Choice, std::string> ForceRosetta3Model(const Rosetta3Sample& sample,
                                                             int model);

/// The inputs of `model` from the sample, which has them.
std::vector<double> Rosetta3Inputs(const Rosetta3Sample& sample, int model);

/// The names of the inputs of `model`, "sand, silt, clay, bulk density".
std::string Rosetta3InputNames(int model);

} // namespace soil
