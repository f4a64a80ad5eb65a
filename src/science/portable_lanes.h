// Four doubles worked on together in plain C++: the portable twin of
// avx2_lanes.h. Each operation is the IEEE operation of each lane, as the
// AVX2 instruction does it, so that code written once over either type
// (lane_exp.h, rosetta3_kernel.h) gives the same bits with both. Included
// only by the portable code's sources.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace soil {

struct PortableLanes {
  static constexpr std::size_t kCount = 4;
  std::array<double, kCount> lane;

  static PortableLanes Broadcast(double value) { return {{value, value, value, value}}; }
  static PortableLanes Load(const double* from) { return {{from[0], from[1], from[2], from[3]}}; }
  void Store(double* to) const {
    for (std::size_t i = 0; i < kCount; ++i)
      to[i] = lane[i];
  }

  template <typename Operation>
  friend PortableLanes Each(PortableLanes a, PortableLanes b, Operation operation) {
    PortableLanes r;
    for (std::size_t i = 0; i < kCount; ++i)
      r.lane[i] = operation(a.lane[i], b.lane[i]);
    return r;
  }
  friend PortableLanes operator+(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x + y; });
  }
  friend PortableLanes operator-(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x - y; });
  }
  friend PortableLanes operator*(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x * y; });
  }
  friend PortableLanes operator/(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x / y; });
  }
  /// As vminpd and vmaxpd: the second operand when the first is not
  /// below (above) it, a NaN among them included.
  friend PortableLanes Min(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x < y ? x : y; });
  }
  friend PortableLanes Max(PortableLanes a, PortableLanes b) {
    return Each(a, b, [](double x, double y) { return x > y ? x : y; });
  }
  /// 2^n in each lane, where `shifted` is 1.5 * 2^52 + n exactly, n from
  /// -1022 to 1023: its low bits, moved into the exponent field.
  friend PortableLanes PowerOfTwo(PortableLanes shifted) {
    PortableLanes r;
    for (std::size_t i = 0; i < kCount; ++i)
      r.lane[i] =
          std::bit_cast<double>((std::bit_cast<std::uint64_t>(shifted.lane[i]) + 1023U) << 52U);
    return r;
  }
};

} // namespace soil
