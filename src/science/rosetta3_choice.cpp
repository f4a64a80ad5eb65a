#include "science/rosetta3_choice.h"

#include <charconv>
#include <stdexcept>

#include "schema/number_text.h"

namespace soil {

namespace {

// Each input beyond the texture in the order the models take them: its
// name, and what is wrong with its value given the inputs before it
// (empty when it is valid).
struct Step {
  const char* name;
  std::optional<double> Rosetta3Sample::*value;
};

constexpr std::array<Step, 3> kSteps = {{{"bulk density", &Rosetta3Sample::bulk_density},
                                         {"theta_33", &Rosetta3Sample::theta_33},
                                         {"theta_1500", &Rosetta3Sample::theta_1500}}};

// Why the input of step `step` cannot be used: empty when it can.
std::string Unusable(const Rosetta3Sample& s, std::size_t step) {
  const std::optional<double>& value = s.*kSteps[step].value;
  if (!value) return "not given";
  const double v = *value;
  const std::string text = ShortestText(v);
  switch (step) {
  case 0:
    if (!(v >= kRosetta3LeastBulkDensity && v <= kRosetta3MostBulkDensity))
      return text + " outside 0.5-2.0 g/cm3";
    return {};
  case 1:
    if (!(v > 0.0 && v < 1.0)) return text + " outside 0-1";
    return {};
  default:
    if (!(v > 0.0)) return text + " not above 0";
    if (!(v < *s.theta_33)) return text + " not below theta_33";
    return {};
  }
}

// The number of steps whose inputs can be used, in order.
std::size_t UsableSteps(const Rosetta3Sample& s, std::string& why_not) {
  for (std::size_t step = 0; step < kSteps.size(); ++step) {
    why_not = Unusable(s, step);
    if (!why_not.empty()) return step;
  }
  return kSteps.size();
}

void CheckModel(int model) {
  if (model < 2 || model > 5) throw std::invalid_argument("Rosetta 3 has models 2 to 5");
}

} // namespace

Rosetta3Sample Rosetta3SampleOf(const Texture& texture, TextureScale scale) {
  Rosetta3Sample sample;
  for (std::size_t i = 0; i < 3; ++i) {
    // In percent exactly, then the nearest double.
    ExactDecimal part = texture.parts[i];
    if (scale == TextureScale::kFraction && part.coefficient != 0) part.exponent += 2;
    const std::string text = FormatExactDecimal(part);
    std::from_chars(text.data(), text.data() + text.size(), sample.texture[i]);
  }
  return sample;
}

Rosetta3Choice ChooseRosetta3Model(const Rosetta3Sample& sample) {
  std::string why_not;
  const std::size_t usable = UsableSteps(sample, why_not);
  const int model = static_cast<int>(usable) + 2;
  std::string reason = "model " + std::to_string(model) + ": ";
  if (usable == kSteps.size())
    return {model, reason + "bulk density, theta_33 and theta_1500 given"};
  if (usable > 0) reason += std::string(kSteps[usable - 1].name) + " given, ";
  return {model, reason + kSteps[usable].name + " " + why_not};
}

std::variant<Rosetta3Choice, std::string> ForceRosetta3Model(const Rosetta3Sample& sample,
                                                             int model) {
  CheckModel(model);
  std::string why_not;
  const std::size_t usable = UsableSteps(sample, why_not);
  const auto needed = static_cast<std::size_t>(model - 2);
  const std::string name = "model " + std::to_string(model);
  if (usable < needed) return name + " needs " + kSteps[usable].name + ", " + why_not;
  return Rosetta3Choice{model, name + ": chosen"};
}

std::vector<double> Rosetta3Inputs(const Rosetta3Sample& sample, int model) {
  CheckModel(model);
  std::vector<double> inputs(sample.texture.begin(), sample.texture.end());
  for (std::size_t step = 0; step + 2 < static_cast<std::size_t>(model); ++step)
    inputs.push_back((sample.*kSteps[step].value).value());
  return inputs;
}

std::string Rosetta3InputNames(int model) {
  CheckModel(model);
  std::string names = "sand, silt, clay";
  for (std::size_t step = 0; step + 2 < static_cast<std::size_t>(model); ++step)
    names += std::string(", ") + kSteps[step].name;
  return names;
}

} // namespace soil
