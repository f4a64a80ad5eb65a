// The values the benchmarks feed the program: a silty sand and variations
// of it, the same kind of material that make_batch.sh writes into a reply
// file, so that the micro-benchmarks and the whole-process runs measure the
// same work.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace soil::bench {

/// The twenty-one properties of a silty sand, as typed.
inline constexpr std::array<double, 21> kSiltySand = {
    1.49,  2.73,  0.546, 0.454, 0.4,  0.95, 0.80, 0.02, 0.281, 730, 0.0007987,
    0.026, 0.408, 2310,  1.5,   0.82, 0.12, 0.06, 0.01, 28,    55};

/// How many different materials the benchmarks cycle through.
inline constexpr int kVariants = 97;

/// Property `p` (0 to 20) of material variant `k`: the silty sand scaled by
/// 1 + k/1000, the way make_batch.sh varies its materials.
inline double PropertyValue(int k, int p) {
  return kSiltySand[static_cast<std::size_t>(p)] * (1.0 + (k % kVariants) / 1000.0);
}

/// A property as a reply line would hold it: up to six significant digits.
inline std::string PropertyReply(int k, int p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", PropertyValue(k, p));
  return text;
}

/// The name of material variant `k`.
inline std::string NameReply(int k) {
  char text[8];
  std::snprintf(text, sizeof text, "S%03d", k % 1000);
  return text;
}

/// The classification of material variant `k`.
inline int ClassificationOf(int k) {
  return 1 + k % 30;
}

} // namespace soil::bench
