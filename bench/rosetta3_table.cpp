// The seeded samples of bench/rosetta3_bench as a lab table for
// user_soil_file estimate: COUNT samples of each model 2 to 5, in turn,
// rounded as a lab sheet holds them (the texture in fractions of 1 to four
// decimals, summing to 1; the rest to three), each with its model's inputs
// alone, so that the estimate takes each sample with its model.
//
// usage: rosetta3_table COUNT > table.csv
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rosetta3_samples.h"

namespace {

// `units` (not negative) of 10^-decimals, as a decimal.
std::string Text(long long units, std::size_t decimals) {
  std::string digits = std::to_string(units);
  if (digits.size() <= decimals) digits = std::string(decimals + 1 - digits.size(), '0') + digits;
  const std::size_t point = digits.size() - decimals;
  return digits.substr(0, point) + "." + digits.substr(point);
}

// Four characters in base 36 from 0000.
std::string Name(std::size_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name(4, '0');
  for (std::size_t i = 4; i-- > 0; n /= 36)
    name[i] = kDigits[n % 36];
  return name;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rosetta3_table COUNT > table.csv\n");
    return 2;
  }
  const auto count = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
  std::string out = "name,sand,silt,clay,bulk_density,theta_33,theta_1500\n";
  std::size_t row = 0;
  for (int model = 2; model <= 5; ++model) {
    for (const std::vector<double>& sample : bench::Rosetta3Samples(model, count)) {
      out += Name(row++);
      // Ten-thousandths of the whole (the sample's percent times 100).
      const long long sand = std::llround(sample[0] * 100);
      const long long silt = std::min(std::llround(sample[1] * 100), 10000 - sand);
      for (long long part : {sand, silt, 10000 - sand - silt})
        out += ',' + Text(part, 4);
      for (std::size_t i = 3; i < 6; ++i) {
        out += ',';
        if (i < sample.size()) out += Text(std::llround(sample[i] * 1000), 3);
      }
      out += '\n';
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
