// The fit's kernels a double at a time, for every processor.
#include <bit>
#include <cstdint>

#include "fit/curve_kernel_builds.h"
#include "fit/curve_kernels_body.h"

namespace soil {

namespace {

struct ScalarLanes {
  using V = double;
  using M = bool;
  static constexpr std::size_t kSize = 1;

  static V Set(double x) { return x; }
  static V Load(const double* from) { return *from; }
  static void Store(double* to, V v) { *to = v; }
  static double First(V v) { return v; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Div(V a, V b) { return a / b; }
  // As the processors' min and max: the second where either is NaN.
  static V Min(V a, V b) { return a < b ? a : b; }
  static V Max(V a, V b) { return a > b ? a : b; }
  static M Less(V a, V b) { return a < b; }
  static M LessOrEqual(V a, V b) { return a <= b; }
  static M Equal(V a, V b) { return a == b; }
  static M And(M a, M b) { return a && b; }
  static V Select(M mask, V a, V b) { return mask ? a : b; }
  // x·2^k, `shifted` = 1.5·2^52 + k, x·2^k normal.
  static V ScaleByPowerOf2(V x, V shifted) {
    std::uint64_t k = std::bit_cast<std::uint64_t>(shifted) - kShiftBits;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) + (k << 52));
  }
  // x > 0 normal: its mantissa in [1, 2) and its exponent.
  static void SplitExponent(V x, V& mantissa, V& exponent) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    mantissa = std::bit_cast<double>((bits & kMantissaBits) | kOneBits);
    exponent = std::bit_cast<double>((bits >> 52) | kTwoTo52Bits) - kUnbias;
  }

  static constexpr std::uint64_t kShiftBits = 0x4338000000000000;
  static constexpr std::uint64_t kMantissaBits = 0x000fffffffffffff;
  static constexpr std::uint64_t kOneBits = 0x3ff0000000000000;
  static constexpr std::uint64_t kTwoTo52Bits = 0x4330000000000000;
  // 2^52 + 1023: the exponent's bits as an integer's, less its bias.
  static constexpr double kUnbias = 4503599627371519.0;
};

} // namespace

const CurveKernels& ScalarKernels() {
  static constexpr CurveKernels kKernels{
      &kernel_body::ColumnSaturations<ScalarLanes>, &kernel_body::ColumnLog10Kr<ScalarLanes>,
      &kernel_body::ContentFits<ScalarLanes>, &kernel_body::WaterContentRows<ScalarLanes>};
  return kKernels;
}

} // namespace soil
