#include "science/rosetta3.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "science/rosetta3_kernel.h"
#include "science/rosetta3_weights.h"
#include "science/units.h"

namespace soil {

namespace {

// A model's weights rearranged for the kernel: the members four at a time,
// each weight of the four side by side.
struct Ensemble {
  const Rosetta3Weights* weights;
  std::vector<double> blocks;

  explicit Ensemble(const Rosetta3Weights& w) : weights(&w), blocks(w.members.size()) {
    if (w.members.size() != kRosetta3Members * w.MemberSize())
      throw std::logic_error("Rosetta 3: a model without its 1000 members");
    const std::size_t size = w.MemberSize();
    for (std::size_t m = 0; m < kRosetta3Members; ++m) {
      const std::size_t block = m / kRosetta3Lanes;
      const std::size_t lane = m % kRosetta3Lanes;
      for (std::size_t i = 0; i < size; ++i)
        blocks[(block * size + i) * kRosetta3Lanes + lane] = w.members[m * size + i];
    }
  }
};

const Ensemble& EnsembleOf(int model) {
  // Each built on its first use, and only then (about 0.6 MiB each);
  // thread-safe by the language.
  switch (model) {
  case 2: {
    static const Ensemble two(kRosetta3Model2);
    return two;
  }
  case 3: {
    static const Ensemble three(kRosetta3Model3);
    return three;
  }
  case 4: {
    static const Ensemble four(kRosetta3Model4);
    return four;
  }
  case 5: {
    static const Ensemble five(kRosetta3Model5);
    return five;
  }
  default:
    throw std::invalid_argument("Rosetta 3 has models 2 to 5");
  }
}

// What one evaluation works in, kept from one sample to the next on each
// thread: no allocation per sample.
struct Workspace {
  std::vector<double> outputs = std::vector<double>(kRosetta3Outputs * kRosetta3Members);
  std::vector<double> powers = std::vector<double>(kRosetta3Powers * kRosetta3Members);
};

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// Every member's outputs into w.outputs and w.powers, with their means and
// spreads, by `code`.
Rosetta3KernelOutput Evaluate(const Ensemble& e, std::span<const double> inputs, VectorCode code,
                              Workspace& w) {
  const Rosetta3Weights& weights = *e.weights;
  if (inputs.size() != weights.inputs)
    throw std::invalid_argument("Rosetta 3: wrong number of inputs");
  if (!Runs(code)) throw std::invalid_argument("Rosetta 3: code this processor does not run");
  double scaled[kRosetta3MostInputs] = {};
  for (std::size_t i = 0; i < weights.inputs; ++i) {
    const std::span<const double> scale = weights.input_scale.subspan(3 * i, 3);
    scaled[i] = (inputs[i] - scale[0]) * scale[1] + scale[2];
  }
  const Rosetta3KernelInput in{e.blocks.data(), weights.inputs, scaled,
                               weights.output_scale.data()};
  Rosetta3KernelOutput out;
  out.outputs = w.outputs.data();
  out.powers = w.powers.data();
#if defined(SOIL_AVX2_CODE)
  if (code == VectorCode::kAvx2) {
    Rosetta3KernelAvx2(in, out);
    return out;
  }
#endif
  Rosetta3KernelPortable(in, out);
  return out;
}

// The values at places `place` and `place` + 1 in the order `before` makes
// of the `count` values at `values`, which are reordered.
template <typename Before>
std::array<double, 2> TwoInOrder(double* values, std::size_t count, std::size_t place,
                                 Before before) {
  std::nth_element(values, values + place, values + count, before);
  return {values[place], *std::min_element(values + place + 1, values + count, before)};
}

// The values at places `place` and `place` + 1 in the order `before` makes:
// searched among those at or before the first of `limits` that leaves
// enough of them, else among all. `kept` holds those that came first in
// the pass before, `count` of them, for the first limit.
template <typename Before>
std::array<double, 2> Ends(std::span<const double> values, std::size_t place,
                           std::span<const double> limits, Before before, std::vector<double>& kept,
                           std::size_t count) {
  for (std::size_t i = 0;; ++i) {
    if (count >= place + 2) return TwoInOrder(kept.data(), count, place, before);
    if (i + 1 == limits.size()) break;
    count = 0;
    for (double v : values) { // without branches
      kept[count] = v;
      count += before(v, limits[i + 1]) || v == limits[i + 1] ? 1 : 0;
    }
  }
  std::copy(values.begin(), values.end(), kept.begin());
  return TwoInOrder(kept.data(), values.size(), place, before);
}

// Type 7's point between two neighbouring order statistics.
double Between(double lower, double upper, double place) {
  return lower + (place - std::floor(place)) * (upper - lower);
}

} // namespace

std::array<double, 2> Rosetta3Interval(std::span<const double> values, double mean,
                                       double deviation) {
  if (values.size() < 80) throw std::invalid_argument("Rosetta 3: too few values for the interval");
  const std::size_t n = values.size();
  const double low_place = 0.025 * static_cast<double>(n - 1);
  const double high_place = 0.975 * static_cast<double>(n - 1);
  const auto k = static_cast<std::size_t>(std::floor(low_place));
  const auto k_high = static_cast<std::size_t>(std::floor(high_place));
  // Most often the values beyond 1.5 standard deviations of the mean (13 %
  // of a normal sample) hold both ends, and only they are searched; the
  // end of a short tail is searched beyond 1 and 0.5 of them, then beyond
  // the mean.
  constexpr std::array<double, 4> kFactors = {1.5, 1.0, 0.5, 0.0};
  std::array<double, kFactors.size()> low_limits{};
  std::array<double, kFactors.size()> high_limits{};
  for (std::size_t i = 0; i < kFactors.size(); ++i) {
    low_limits[i] = mean - kFactors[i] * deviation;
    high_limits[i] = mean + kFactors[i] * deviation;
  }
  thread_local std::vector<double> below;
  thread_local std::vector<double> above;
  below.resize(n);
  above.resize(n);
  std::size_t low_count = 0;
  std::size_t high_count = 0;
  for (double v : values) { // both ends in one pass, without branches
    below[low_count] = v;
    low_count += v <= low_limits[0] ? 1 : 0;
    above[high_count] = v;
    high_count += v >= high_limits[0] ? 1 : 0;
  }
  const std::array<double, 2> low = Ends(values, k, low_limits, std::less<>(), below, low_count);
  // x[k_high + 1] and x[k_high], the largest but n - 2 - k_high first.
  const std::array<double, 2> high =
      Ends(values, n - 2 - k_high, high_limits, std::greater<>(), above, high_count);
  return {Between(low[0], low[1], low_place), Between(high[1], high[0], high_place)};
}

std::size_t Rosetta3InputCount(int model) {
  return EnsembleOf(model).weights->inputs;
}

void Rosetta3Members(int model, std::span<const double> inputs, std::span<double> outputs,
                     VectorCode code) {
  if (outputs.size() != kRosetta3Members * kRosetta3Outputs)
    throw std::invalid_argument("Rosetta 3: room for 5 outputs of 1000 members");
  Workspace& w = ThreadWorkspace();
  Evaluate(EnsembleOf(model), inputs, code, w);
  for (std::size_t m = 0; m < kRosetta3Members; ++m)
    for (std::size_t j = 0; j < kRosetta3Outputs; ++j)
      outputs[m * kRosetta3Outputs + j] = w.outputs[j * kRosetta3Members + m];
}

Rosetta3Estimate EstimateRosetta3(int model, std::span<const double> inputs, VectorCode code) {
  Workspace& w = ThreadWorkspace();
  const Rosetta3KernelOutput out = Evaluate(EnsembleOf(model), inputs, code, w);
  Rosetta3Estimate r;
  r.model = model;
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
    r.mean[j] = out.mean[j];
    for (std::size_t k = 0; k < kRosetta3Outputs; ++k)
      r.covariance[j][k] = out.covariance[j][k];
    r.standard_deviation[j] = std::sqrt(out.covariance[j][j]);
    const std::span<const double> row(w.outputs.data() + j * kRosetta3Members, kRosetta3Members);
    const std::array<double, 2> interval =
        Rosetta3Interval(row, r.mean[j], r.standard_deviation[j]);
    r.low[j] = interval[0];
    r.high[j] = interval[1];
  }

  // The water contents stand as they are; the others are mapped.
  for (std::size_t j : {kRosetta3ThetaR, kRosetta3ThetaS}) {
    r.value[j] = r.mean[j];
    r.value_deviation[j] = r.standard_deviation[j];
    r.value_low[j] = r.low[j];
    r.value_high[j] = r.high[j];
  }
  const auto power_deviation = [&](std::size_t j) {
    return std::sqrt(out.power_variance[j - kRosetta3FirstPower]);
  };
  // 10^x by the kernel's own exp, as the members' are, rather than by the
  // C library's pow, whose last bit depends on the processor (glibc picks
  // its code by the processor too).
  std::array<double, 3 * kRosetta3Powers> powers = {
      -r.mean[kRosetta3Log10Alpha], -r.high[kRosetta3Log10Alpha], -r.low[kRosetta3Log10Alpha],
      r.mean[kRosetta3Log10N],      r.low[kRosetta3Log10N],       r.high[kRosetta3Log10N],
      r.mean[kRosetta3Log10Ks],     r.low[kRosetta3Log10Ks],      r.high[kRosetta3Log10Ks]};
  Rosetta3PowersOfTen(powers.data(), powers.size());
  for (std::size_t j = kRosetta3FirstPower; j < kRosetta3Outputs; ++j) {
    const std::size_t k = 3 * (j - kRosetta3FirstPower);
    // Ks in cm/s, the networks' in cm/day.
    const double unit = j == kRosetta3Log10Ks ? kSecondsPerDay : 1.0;
    r.value[j] = powers[k] / unit;
    r.value_deviation[j] = power_deviation(j) / unit;
    r.value_low[j] = powers[k + 1] / unit;
    r.value_high[j] = powers[k + 2] / unit;
  }
  // The arithmetic means of the members' values themselves: of n and Ks,
  // and hb as 1 over the mean alpha (the members' first power is their hb,
  // 1/alpha), summed in member order, the same on every processor.
  r.arithmetic_value = r.value;
  double alpha_sum = 0.0;
  for (std::size_t m = 0; m < kRosetta3Members; ++m)
    alpha_sum += 1.0 / w.powers[m];
  r.arithmetic_value[kRosetta3Log10Alpha] = static_cast<double>(kRosetta3Members) / alpha_sum;
  r.arithmetic_value[kRosetta3Log10N] = out.power_mean[kRosetta3Log10N - kRosetta3FirstPower];
  r.arithmetic_value[kRosetta3Log10Ks] =
      out.power_mean[kRosetta3Log10Ks - kRosetta3FirstPower] / kSecondsPerDay;
  return r;
}

const Rosetta3Values& Rosetta3ValueOf(const Rosetta3Estimate& estimate, Rosetta3Mean mean) {
  return mean == Rosetta3Mean::kArithmetic ? estimate.arithmetic_value : estimate.value;
}

} // namespace soil
