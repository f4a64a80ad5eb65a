// The seeded samples of the Rosetta 3 benchmarks: valid inputs of each
// model, a texture in percent, a bulk density, and theta_1500 below
// theta_33.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace bench {

inline std::vector<std::vector<double>> Rosetta3Samples(int model, std::size_t count) {
  std::mt19937_64 random(20170401U + static_cast<unsigned>(model));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::vector<double>> samples(count);
  for (std::vector<double>& s : samples) {
    const double sand = 100.0 * unit(random);
    const double silt = (100.0 - sand) * unit(random);
    s = {sand, silt, 100.0 - sand - silt};
    if (model >= 3) s.push_back(0.9 + 1.0 * unit(random));
    const double theta_33 = 0.1 + 0.35 * unit(random);
    if (model >= 4) s.push_back(theta_33);
    if (model >= 5) s.push_back(theta_33 * (0.2 + 0.7 * unit(random)));
  }
  return samples;
}

} // namespace bench
