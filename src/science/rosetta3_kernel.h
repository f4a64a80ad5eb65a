// The arithmetic of a Rosetta 3 ensemble, written once over four lanes of
// doubles (PortableLanes or Avx2Lanes), so that the portable and the AVX2
// code give the same bits: each member's network, four members at a time
// with the hidden and output nodes of the four in registers, the powers of
// ten of the file's units, the means and the covariance. Included only by
// rosetta3_kernel_portable.cpp and rosetta3_kernel_avx2.cpp, which hold no
// other code, and by rosetta3.cpp for the two entry points; it uses
// nothing of the standard library, whose inline functions the AVX2 source
// would otherwise compile for AVX2 alone.
#pragma once

#include <cstddef>

#include "science/lane_exp.h"
#include "science/rosetta3_weights.h"

namespace soil {

/// The members come four at a time.
inline constexpr std::size_t kRosetta3Lanes = 4;
inline constexpr std::size_t kRosetta3Blocks = kRosetta3Members / kRosetta3Lanes;
static_assert(kRosetta3Blocks * kRosetta3Lanes == kRosetta3Members);
inline constexpr std::size_t kRosetta3MostInputs = 6; // model 5's

/// The three outputs that the file holds as powers of ten: 10^-x for
/// log10 alpha (the bubbling pressure head), 10^x for log10 n and log10 Ks.
inline constexpr std::size_t kRosetta3Powers = 3;
inline constexpr std::size_t kRosetta3FirstPower = 2; // log10 alpha

struct Rosetta3KernelInput {
  /// The members four at a time: each weight of a member (in the order of
  /// Rosetta3Weights::members) for the four side by side.
  const double* blocks = nullptr;
  std::size_t inputs = 0;
  const double* scaled = nullptr;       ///< the inputs as the networks take them
  const double* output_scale = nullptr; ///< multiply, add of each output
};

struct Rosetta3KernelOutput {
  double* outputs = nullptr; ///< each output's row of the members' values
  double* powers = nullptr;  ///< each power's row of the members' values
  double mean[kRosetta3Outputs] = {};
  double covariance[kRosetta3Outputs][kRosetta3Outputs] = {}; ///< n - 1 in the denominator
  double power_mean[kRosetta3Powers] = {};                    ///< of each power's row
  double power_variance[kRosetta3Powers] = {};                ///< the same
};

/// The two versions of the kernel; the AVX2 one only where the processor
/// runs it (schema/vector_code.h).
void Rosetta3KernelPortable(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out);
void Rosetta3KernelAvx2(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out);

/// 10^x of each of the `count` values at `x`, in place, by the kernel's
/// exp, as the members' powers are (the same bits on every processor).
void Rosetta3PowersOfTen(double* x, std::size_t count);

inline constexpr double kRosetta3Ln10 = 0x1.26bb1bbb55516p+1; // ln 10, correctly rounded

namespace rosetta3_kernel {

// The sum of the four lanes, always in the same order.
template <typename Lanes> double Sum(Lanes lanes) {
  double each[kRosetta3Lanes];
  lanes.Store(each);
  return (each[0] + each[1]) + (each[2] + each[3]);
}

// One member's weights: where each kind starts.
template <std::size_t kInputs> struct Layout {
  static constexpr std::size_t kHiddenBiases = kRosetta3Hidden * kInputs;
  static constexpr std::size_t kOutputWeights = kHiddenBiases + kRosetta3Hidden;
  static constexpr std::size_t kOutputBiases = kOutputWeights + kRosetta3Outputs * kRosetta3Hidden;
  static constexpr std::size_t kSize = kOutputBiases + kRosetta3Outputs;
};

template <typename Lanes, std::size_t kInputs>
void Evaluate(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out) {
  using L = Layout<kInputs>;
  const auto at = [](const double* block, std::size_t weight) {
    return Lanes::Load(block + weight * kRosetta3Lanes);
  };
  Lanes scaled[kInputs];
  for (std::size_t i = 0; i < kInputs; ++i)
    scaled[i] = Lanes::Broadcast(in.scaled[i]);
  const Lanes one = Lanes::Broadcast(1.0);
  const Lanes two = Lanes::Broadcast(2.0);
  const Lanes zero = Lanes::Broadcast(0.0);
  const Lanes power_factor[kRosetta3Powers] = {Lanes::Broadcast(-kRosetta3Ln10),
                                               Lanes::Broadcast(kRosetta3Ln10),
                                               Lanes::Broadcast(kRosetta3Ln10)};
  Lanes sum[kRosetta3Outputs];
  for (Lanes& s : sum)
    s = zero;
  Lanes power_sum[kRosetta3Powers];
  for (Lanes& s : power_sum)
    s = zero;

  for (std::size_t b = 0; b < kRosetta3Blocks; ++b) {
    const double* block = in.blocks + b * L::kSize * kRosetta3Lanes;
    // tanh(x) = 1 - 2 / (e^2x + 1), which stays exact in its limits.
    Lanes hidden[kRosetta3Hidden];
    for (std::size_t h = 0; h < kRosetta3Hidden; ++h) {
      Lanes x = at(block, L::kHiddenBiases + h);
      for (std::size_t i = 0; i < kInputs; ++i)
        x = x + scaled[i] * at(block, h * kInputs + i);
      hidden[h] = two * x;
    }
    ExpEach(hidden);
    for (Lanes& h : hidden)
      h = one - two / (h + one);
    // The logistic of each output node, scaled to the output's range.
    Lanes output[kRosetta3Outputs];
    for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
      Lanes y = at(block, L::kOutputWeights + j * kRosetta3Hidden) * hidden[0];
      for (std::size_t h = 1; h < kRosetta3Hidden; ++h)
        y = y + at(block, L::kOutputWeights + j * kRosetta3Hidden + h) * hidden[h];
      output[j] = zero - (y + at(block, L::kOutputBiases + j));
    }
    ExpEach(output);
    const std::size_t column = b * kRosetta3Lanes;
    Lanes power[kRosetta3Powers];
    for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
      output[j] = (one / (one + output[j])) * Lanes::Broadcast(in.output_scale[2 * j]) +
                  Lanes::Broadcast(in.output_scale[2 * j + 1]);
      output[j].Store(out.outputs + j * kRosetta3Members + column);
      sum[j] = sum[j] + output[j];
      if (j >= kRosetta3FirstPower)
        power[j - kRosetta3FirstPower] = output[j] * power_factor[j - kRosetta3FirstPower];
    }
    ExpEach(power);
    for (std::size_t k = 0; k < kRosetta3Powers; ++k) {
      power[k].Store(out.powers + k * kRosetta3Members + column);
      power_sum[k] = power_sum[k] + power[k];
    }
  }

  constexpr auto kCount = static_cast<double>(kRosetta3Members);
  Lanes mean[kRosetta3Outputs];
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
    out.mean[j] = Sum(sum[j]) / kCount;
    mean[j] = Lanes::Broadcast(out.mean[j]);
  }
  Lanes power_mean[kRosetta3Powers];
  for (std::size_t k = 0; k < kRosetta3Powers; ++k) {
    out.power_mean[k] = Sum(power_sum[k]) / kCount;
    power_mean[k] = Lanes::Broadcast(out.power_mean[k]);
  }

  // The sums of the products about the means, each pair once: the
  // covariance is symmetric by construction.
  Lanes products[kRosetta3Outputs][kRosetta3Outputs];
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j)
    for (std::size_t k = j; k < kRosetta3Outputs; ++k)
      products[j][k] = zero;
  Lanes squares[kRosetta3Powers];
  for (Lanes& s : squares)
    s = zero;
  for (std::size_t column = 0; column < kRosetta3Members; column += kRosetta3Lanes) {
    Lanes centred[kRosetta3Outputs];
    for (std::size_t j = 0; j < kRosetta3Outputs; ++j)
      centred[j] = Lanes::Load(out.outputs + j * kRosetta3Members + column) - mean[j];
    for (std::size_t j = 0; j < kRosetta3Outputs; ++j)
      for (std::size_t k = j; k < kRosetta3Outputs; ++k)
        products[j][k] = products[j][k] + centred[j] * centred[k];
    for (std::size_t k = 0; k < kRosetta3Powers; ++k) {
      const Lanes d = Lanes::Load(out.powers + k * kRosetta3Members + column) - power_mean[k];
      squares[k] = squares[k] + d * d;
    }
  }
  constexpr double kDegrees = kCount - 1;
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j)
    for (std::size_t k = j; k < kRosetta3Outputs; ++k)
      out.covariance[j][k] = out.covariance[k][j] = Sum(products[j][k]) / kDegrees;
  for (std::size_t k = 0; k < kRosetta3Powers; ++k)
    out.power_variance[k] = Sum(squares[k]) / kDegrees;
}

// The kernel for the model's number of inputs, 3 to 6.
template <typename Lanes> void Run(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out) {
  switch (in.inputs) {
  case 3:
    Evaluate<Lanes, 3>(in, out);
    break;
  case 4:
    Evaluate<Lanes, 4>(in, out);
    break;
  case 5:
    Evaluate<Lanes, 5>(in, out);
    break;
  case 6:
    Evaluate<Lanes, 6>(in, out);
    break;
  default:
    break;
  }
}

} // namespace rosetta3_kernel

} // namespace soil
