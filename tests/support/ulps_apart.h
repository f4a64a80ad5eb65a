// How far apart two doubles of one sign are, in units in the last place:
// the distance of their bit patterns.
#pragma once

#include <bit>
#include <cstdint>

namespace soil::test {

inline std::uint64_t UlpsApart(double a, double b) {
  const auto x = std::bit_cast<std::uint64_t>(a);
  const auto y = std::bit_cast<std::uint64_t>(b);
  return x > y ? x - y : y - x;
}

} // namespace soil::test
