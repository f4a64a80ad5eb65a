#include "science/rosetta3.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "science/rosetta3_weights.h"
#include "science/units.h"

namespace soil {

namespace {

constexpr auto kHidden = static_cast<Eigen::Index>(kRosetta3Hidden);
constexpr auto kOutputs = static_cast<Eigen::Index>(kRosetta3Outputs);
constexpr auto kMembers = static_cast<Eigen::Index>(kRosetta3Members);

using Plane = Eigen::Array<double, kRosetta3Hidden, Eigen::Dynamic>;
// An output's values over the members stand together.
using Outputs = Eigen::Array<double, kRosetta3Outputs, Eigen::Dynamic, Eigen::RowMajor>;

// A model's weights rearranged for the whole ensemble at once: one plane
// per input and per output node, of a column per member.
struct Ensemble {
  const Rosetta3Weights* weights;
  std::vector<Plane> hidden; // one per input: the weight of that input
  Plane hidden_bias;
  std::vector<Plane> output; // one per output node: the weights of the hidden nodes
  Outputs output_bias;

  explicit Ensemble(const Rosetta3Weights& w)
      : weights(&w), hidden(w.inputs, Plane(kHidden, kMembers)), hidden_bias(kHidden, kMembers),
        output(kRosetta3Outputs, Plane(kHidden, kMembers)), output_bias(kOutputs, kMembers) {
    if (w.members.size() != kRosetta3Members * w.MemberSize())
      throw std::logic_error("Rosetta 3: a model without its 1000 members");
    const auto inputs = static_cast<Eigen::Index>(w.inputs);
    for (Eigen::Index m = 0; m < kMembers; ++m) {
      const double* p = w.members.data() + static_cast<std::size_t>(m) * w.MemberSize();
      for (Eigen::Index h = 0; h < kHidden; ++h)
        for (Eigen::Index i = 0; i < inputs; ++i)
          hidden[static_cast<std::size_t>(i)](h, m) = *p++;
      for (Eigen::Index h = 0; h < kHidden; ++h)
        hidden_bias(h, m) = *p++;
      for (Eigen::Index j = 0; j < kOutputs; ++j)
        for (Eigen::Index h = 0; h < kHidden; ++h)
          output[static_cast<std::size_t>(j)](h, m) = *p++;
      for (Eigen::Index j = 0; j < kOutputs; ++j)
        output_bias(j, m) = *p++;
    }
  }
};

const Ensemble& EnsembleOf(int model) {
  // Each built on its first use, and only then (a few MiB each);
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
  Plane hidden{kHidden, kMembers};
  Plane exponential{kHidden, kMembers};
  Outputs outputs{kOutputs, kMembers};
  Outputs centred{kOutputs, kMembers};
  Eigen::Array<double, 1, Eigen::Dynamic> row{1, kMembers};
};

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// The outputs of every member into w.outputs, a column per member.
void Evaluate(const Ensemble& e, std::span<const double> inputs, Workspace& w) {
  const Rosetta3Weights& weights = *e.weights;
  if (inputs.size() != weights.inputs)
    throw std::invalid_argument("Rosetta 3: wrong number of inputs");
  Plane& h = w.hidden;
  h = e.hidden_bias;
  for (std::size_t i = 0; i < weights.inputs; ++i) {
    const std::span<const double> scale = weights.input_scale.subspan(3 * i, 3);
    h += ((inputs[i] - scale[0]) * scale[1] + scale[2]) * e.hidden[i];
  }
  // tanh(x) = 1 - 2 / (exp(2x) + 1), with Eigen's vectorised exp: within a
  // few units of 1e-16 of std::tanh, which Eigen does not vectorise for
  // doubles, and several times faster.
  w.exponential = (2.0 * h).exp();
  h = 1.0 - 2.0 / (w.exponential + 1.0);
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
    const auto row = static_cast<Eigen::Index>(j);
    const std::span<const double> scale = weights.output_scale.subspan(2 * j, 2);
    w.row = (e.output[j] * h).colwise().sum() + e.output_bias.row(row);
    w.outputs.row(row) = (1.0 / (1.0 + (-w.row).exp())) * scale[0] + scale[1];
  }
}

// The `count` values first in the order `before` makes, kept sorted.
template <typename Before> class First {
public:
  First(std::span<const double> values, std::size_t count, Before before)
      : kept_(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)),
        before_(before) {
    std::sort(kept_.begin(), kept_.end(), before_);
  }
  bool Takes(double v) const { return before_(v, kept_.back()); }
  void Take(double v) {
    auto at = std::upper_bound(kept_.begin(), kept_.end() - 1, v, before_);
    std::move_backward(at, kept_.end() - 1, kept_.end());
    *at = v;
  }
  double operator[](std::size_t i) const { return kept_[i]; }

private:
  std::vector<double> kept_;
  Before before_;
};

} // namespace

std::array<double, 2> Rosetta3Interval(std::span<const double> values, double mean,
                                       double deviation) {
  if (values.size() < 80) throw std::invalid_argument("Rosetta 3: too few values for the interval");
  const std::size_t n = values.size();
  const double low_place = 0.025 * static_cast<double>(n - 1);
  const double high_place = 0.975 * static_cast<double>(n - 1);
  const auto k = static_cast<std::size_t>(std::floor(low_place));
  // x[n - 2 - k] and x[n - 1 - k] are the largest's last two.
  const std::size_t count = k + 2;
  // Most often the values beyond 1.5 standard deviations of the mean (13 %
  // of a normal sample) hold both ends: then only they are sorted.
  thread_local std::vector<double> below;
  thread_local std::vector<double> above;
  below.resize(n);
  above.resize(n);
  std::size_t low_count = 0;
  std::size_t high_count = 0;
  const double low_limit = mean - 1.5 * deviation;
  const double high_limit = mean + 1.5 * deviation;
  for (double v : values) { // without branches
    below[low_count] = v;
    low_count += v <= low_limit ? 1 : 0;
    above[high_count] = v;
    high_count += v >= high_limit ? 1 : 0;
  }
  const auto k_high = static_cast<std::size_t>(std::floor(high_place));
  if (low_count >= count && high_count >= n - k_high) {
    std::sort(below.begin(), below.begin() + static_cast<std::ptrdiff_t>(low_count));
    std::sort(above.begin(), above.begin() + static_cast<std::ptrdiff_t>(high_count));
    // above[i] is x[n - high_count + i].
    const double* top = above.data() - (n - high_count);
    return {below[k] + (low_place - static_cast<double>(k)) * (below[k + 1] - below[k]),
            top[k_high] +
                (high_place - static_cast<double>(k_high)) * (top[k_high + 1] - top[k_high])};
  }

  First smallest(values.first(count), count, std::less<>());
  First largest(values.last(count), count, std::greater<>());
  const auto offer = [&](double v, bool to_smallest, bool to_largest) {
    if (to_smallest && smallest.Takes(v)) smallest.Take(v);
    if (to_largest && largest.Takes(v)) largest.Take(v);
  };
  for (std::size_t i = 0; i < n; ++i)
    offer(values[i], i >= count, i + count < n);
  const double low =
      smallest[k] + (low_place - static_cast<double>(k)) * (smallest[k + 1] - smallest[k]);
  const double lower = largest[n - 1 - k_high];
  const double upper = largest[n - 2 - k_high];
  const double high = lower + (high_place - static_cast<double>(k_high)) * (upper - lower);
  return {low, high};
}

namespace {

// The mean and the standard deviation (n - 1) of 10^(sign x) over the
// values x.
struct Moments {
  double mean;
  double deviation;
};
Moments MomentsOfPowerOfTen(const Eigen::Array<double, 1, Eigen::Dynamic>& x, double sign,
                            Eigen::Array<double, 1, Eigen::Dynamic>& mapped) {
  mapped = (x * (sign * std::numbers::ln10)).exp();
  const double mean = mapped.mean();
  return {mean, std::sqrt((mapped - mean).square().sum() / static_cast<double>(mapped.size() - 1))};
}

} // namespace

std::size_t Rosetta3InputCount(int model) {
  return EnsembleOf(model).weights->inputs;
}

void Rosetta3Members(int model, std::span<const double> inputs, std::span<double> outputs) {
  if (outputs.size() != kRosetta3Members * kRosetta3Outputs)
    throw std::invalid_argument("Rosetta 3: room for 5 outputs of 1000 members");
  Workspace& w = ThreadWorkspace();
  Evaluate(EnsembleOf(model), inputs, w);
  Eigen::Map<Eigen::Array<double, kRosetta3Outputs, Eigen::Dynamic>>(outputs.data(), kOutputs,
                                                                     kMembers) = w.outputs;
}

Rosetta3Estimate EstimateRosetta3(int model, std::span<const double> inputs) {
  Workspace& w = ThreadWorkspace();
  Evaluate(EnsembleOf(model), inputs, w);
  const Outputs& y = w.outputs;
  Rosetta3Estimate r;
  r.model = model;
  const Eigen::Array<double, kRosetta3Outputs, 1> mean = y.rowwise().mean();
  Outputs& centred = w.centred;
  centred = y.colwise() - mean;
  const Eigen::Matrix<double, kRosetta3Outputs, kRosetta3Outputs> covariance =
      centred.matrix() * centred.matrix().transpose() / static_cast<double>(kMembers - 1);
  for (std::size_t j = 0; j < kRosetta3Outputs; ++j) {
    const auto jj = static_cast<Eigen::Index>(j);
    r.mean[j] = mean(jj);
    for (std::size_t k = 0; k < kRosetta3Outputs; ++k)
      r.covariance[j][k] = covariance(jj, static_cast<Eigen::Index>(k));
    r.standard_deviation[j] = std::sqrt(covariance(jj, jj));
    const std::span<const double> row(y.row(jj).data(), kRosetta3Members);
    std::tie(r.low[j], r.high[j]) =
        std::tuple_cat(Rosetta3Interval(row, r.mean[j], r.standard_deviation[j]));
  }

  // The water contents stand as they are; the others are mapped.
  for (std::size_t j : {kRosetta3ThetaR, kRosetta3ThetaS}) {
    r.value[j] = r.mean[j];
    r.value_deviation[j] = r.standard_deviation[j];
    r.value_low[j] = r.low[j];
    r.value_high[j] = r.high[j];
  }
  const auto pow10 = [](double x) { return std::pow(10.0, x); };
  r.arithmetic_value = r.value;
  r.value[kRosetta3Log10Alpha] = pow10(-r.mean[kRosetta3Log10Alpha]);
  // hb's spread is that of the members' heads 1/alpha; its arithmetic mean
  // 1 over the mean alpha.
  r.value_deviation[kRosetta3Log10Alpha] =
      MomentsOfPowerOfTen(y.row(kRosetta3Log10Alpha), -1.0, w.row).deviation;
  r.arithmetic_value[kRosetta3Log10Alpha] = 1.0 / w.row.inverse().mean();
  r.value_low[kRosetta3Log10Alpha] = pow10(-r.high[kRosetta3Log10Alpha]);
  r.value_high[kRosetta3Log10Alpha] = pow10(-r.low[kRosetta3Log10Alpha]);
  r.value[kRosetta3Log10N] = pow10(r.mean[kRosetta3Log10N]);
  const Moments n = MomentsOfPowerOfTen(y.row(kRosetta3Log10N), 1.0, w.row);
  r.value_deviation[kRosetta3Log10N] = n.deviation;
  r.arithmetic_value[kRosetta3Log10N] = n.mean;
  r.value_low[kRosetta3Log10N] = pow10(r.low[kRosetta3Log10N]);
  r.value_high[kRosetta3Log10N] = pow10(r.high[kRosetta3Log10N]);
  r.value[kRosetta3Log10Ks] = pow10(r.mean[kRosetta3Log10Ks]) / kSecondsPerDay;
  const Moments ks = MomentsOfPowerOfTen(y.row(kRosetta3Log10Ks), 1.0, w.row);
  r.value_deviation[kRosetta3Log10Ks] = ks.deviation / kSecondsPerDay;
  r.arithmetic_value[kRosetta3Log10Ks] = ks.mean / kSecondsPerDay;
  r.value_low[kRosetta3Log10Ks] = pow10(r.low[kRosetta3Log10Ks]) / kSecondsPerDay;
  r.value_high[kRosetta3Log10Ks] = pow10(r.high[kRosetta3Log10Ks]) / kSecondsPerDay;
  return r;
}

const Rosetta3Values& Rosetta3ValueOf(const Rosetta3Estimate& estimate, Rosetta3Mean mean) {
  return mean == Rosetta3Mean::kArithmetic ? estimate.arithmetic_value : estimate.value;
}

} // namespace soil
