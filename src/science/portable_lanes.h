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
  /// The first lane.
  double First() const { return lane[0]; }

  /// Each lane's comparison; false where either is a NaN.
  struct Mask {
    std::array<bool, kCount> holds;
    friend Mask operator&(Mask a, Mask b) {
      Mask r;
      for (std::size_t i = 0; i < kCount; ++i)
        r.holds[i] = a.holds[i] && b.holds[i];
      return r;
    }
  };
  template <typename Comparison>
  friend Mask Compare(PortableLanes a, PortableLanes b, Comparison comparison) {
    Mask r;
    for (std::size_t i = 0; i < kCount; ++i)
      r.holds[i] = comparison(a.lane[i], b.lane[i]);
    return r;
  }
  friend Mask operator<(PortableLanes a, PortableLanes b) {
    return Compare(a, b, [](double x, double y) { return x < y; });
  }
  friend Mask operator<=(PortableLanes a, PortableLanes b) {
    return Compare(a, b, [](double x, double y) { return x <= y; });
  }
  friend Mask operator==(PortableLanes a, PortableLanes b) {
    return Compare(a, b, [](double x, double y) { return x == y; });
  }
  /// `if_true` where the mask holds, else `if_false`.
  friend PortableLanes Select(Mask mask, PortableLanes if_true, PortableLanes if_false) {
    PortableLanes r;
    for (std::size_t i = 0; i < kCount; ++i)
      r.lane[i] = mask.holds[i] ? if_true.lane[i] : if_false.lane[i];
    return r;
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
  /// x > 0 and normal as m·2^e: m in [1, 2) in `mantissa`, e in `exponent`.
  friend void SplitExponent(PortableLanes x, PortableLanes& mantissa, PortableLanes& exponent) {
    for (std::size_t i = 0; i < kCount; ++i) {
      const auto bits = std::bit_cast<std::uint64_t>(x.lane[i]);
      mantissa.lane[i] = std::bit_cast<double>((bits & 0x000fffffffffffffU) | 0x3ff0000000000000U);
      exponent.lane[i] = static_cast<double>(static_cast<int>(bits >> 52U) - 1023);
    }
  }
};

} // namespace soil
