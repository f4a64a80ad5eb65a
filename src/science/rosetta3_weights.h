// The weights of the four Rosetta 3 networks (Zhang and Schaap, 2017), as
// the build generates them from data/rosetta3/ (cmake/rosetta3_weights.py).
// The networks were released by the USDA-ARS under CC0 1.0.
#pragma once

#include <cstddef>
#include <span>

namespace soil {

/// Hidden nodes, outputs and members of every model.
inline constexpr std::size_t kRosetta3Hidden = 6;
inline constexpr std::size_t kRosetta3Outputs = 5;
inline constexpr std::size_t kRosetta3Members = 1000;

/// One model, as its JSON holds it.
struct Rosetta3Weights {
  int model;          ///< 2 to 5
  std::size_t inputs; ///< model + 1
  /// subtract, multiply, add of each input.
  std::span<const double> input_scale;
  /// multiply, add of each output.
  std::span<const double> output_scale;
  /// Member after member: hidden weights (kRosetta3Hidden rows of `inputs`),
  /// hidden biases, output weights (kRosetta3Outputs rows of
  /// kRosetta3Hidden), output biases.
  std::span<const double> members;

  std::size_t MemberSize() const {
    return kRosetta3Hidden * (inputs + 1) + kRosetta3Outputs * (kRosetta3Hidden + 1);
  }
};

extern const Rosetta3Weights kRosetta3Model2;
extern const Rosetta3Weights kRosetta3Model3;
extern const Rosetta3Weights kRosetta3Model4;
extern const Rosetta3Weights kRosetta3Model5;

} // namespace soil
