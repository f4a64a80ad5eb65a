#include "soilfile/rosetta_checks.h"

#include <charconv>
#include <cmath>

#include <algorithm>

#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "science/retention_difference.h"
#include "science/rosetta3_prediction_errors.h"
#include "science/units.h"
#include "soilfile/material_curve.h"

namespace soil {

namespace {

// The inputs: sand, silt, clay and the bulk density, then the hydraulic
// values in kHydraulicFields' order.
enum Input : std::size_t { kSand, kSilt, kClay, kBulk, kThetaR, kThetaS, kHead, kN, kKs, kInputs };
static_assert(kInputs - kThetaR == kHydraulicFieldCount);

// Each input usable (UsableValue), or nothing; the texture only where its
// sum is the whole by the one rule of the texture sum, on the decimals the
// fields show (read by `last` when given).
std::array<std::optional<double>, kInputs> ReadInputs(const Material& material,
                                                      LastTextureReading* last = nullptr) {
  std::array<std::optional<double>, kInputs> inputs;
  constexpr std::array<const MaterialField*, 4> kTextureAndDensity = {
      &FieldNamed("sand"), &FieldNamed("silt"), &FieldNamed("clay"), &FieldNamed("bulk_density")};
  for (std::size_t i = 0; i < kTextureAndDensity.size(); ++i)
    inputs[i] = UsableValue(material, *kTextureAndDensity[i]);
  const HydraulicFieldValues hydraulic = HydraulicFieldValuesOf(material);
  std::copy(hydraulic.begin(), hydraulic.end(), inputs.begin() + kThetaR);
  if (inputs[kSand] && inputs[kSilt] && inputs[kClay]) {
    const std::array<std::string_view, 3> texts = {material[*kTextureAndDensity[kSand]].text,
                                                   material[*kTextureAndDensity[kSilt]].text,
                                                   material[*kTextureAndDensity[kClay]].text};
    const bool valid = last != nullptr ? std::holds_alternative<Texture>(last->Read(texts))
                                       : std::holds_alternative<Texture>(ReadTexture(
                                             texts, TextureScale::kFraction, TextureSum::kCheck));
    if (!valid) inputs[kSand] = inputs[kSilt] = inputs[kClay] = {};
  }
  return inputs;
}

std::optional<Rosetta3Sample> SampleOf(const std::array<std::optional<double>, kInputs>& inputs) {
  if (!inputs[kSand] || !inputs[kSilt] || !inputs[kClay]) return std::nullopt;
  Rosetta3Sample sample;
  sample.texture = {100 * *inputs[kSand], 100 * *inputs[kSilt], 100 * *inputs[kClay]};
  sample.bulk_density = inputs[kBulk];
  return sample;
}

// `value` with two decimals, or more where two would not show it above
// `limit`.
std::string AboveText(double value, double limit) {
  std::string text;
  for (int decimals = 2; decimals <= 6; ++decimals) {
    text = FixedText(value, decimals);
    double shown = 0;
    std::from_chars(text.data(), text.data() + text.size(), shown);
    if (shown > limit) break;
  }
  return text;
}

std::string EstimateFor(int model) {
  return std::string("the Rosetta 3 estimate for this texture") +
         (model > 2 ? " and density" : "") + " (model " + std::to_string(model) + ")";
}

} // namespace

std::optional<Rosetta3Sample> Rosetta3SampleOfMaterial(const Material& material) {
  return SampleOf(ReadInputs(material));
}

VanGenuchten Rosetta3Curve(const Rosetta3Estimate& estimate) {
  return {estimate.mean[kRosetta3ThetaR], estimate.mean[kRosetta3ThetaS],
          std::pow(10.0, estimate.mean[kRosetta3Log10Alpha]),
          std::pow(10.0, estimate.mean[kRosetta3Log10N])};
}

Rosetta3Estimate EstimateForSample(const Rosetta3Sample& sample) {
  int model = ChooseRosetta3Model(sample).model;
  return EstimateRosetta3(model, Rosetta3Inputs(sample, model));
}

RosettaChecks::Notes RosettaChecks::Compare(const Inputs& inputs) {
  Notes notes;
  std::optional<Rosetta3Sample> sample = SampleOf(inputs);
  if (!sample) return notes;
  HydraulicFieldValues hydraulic;
  std::copy(inputs.begin() + kThetaR, inputs.end(), hydraulic.begin());
  const std::optional<VanGenuchten> curve = RetentionCurveOf(hydraulic);
  if (!curve && !inputs[kKs]) return notes;
  int model = ChooseRosetta3Model(*sample).model;
  const Rosetta3Estimate& estimate = memo_.Estimate(model, Rosetta3Inputs(*sample, model));
  const Rosetta3PredictionError& error = Rosetta3PredictionErrorOf(model);
  if (curve) {
    double difference = RetentionDifference(StandardWaterContents(*curve),
                                            StandardWaterContents(Rosetta3Curve(estimate)));
    double limit = 2 * error.water_content;
    if (difference > limit) {
      notes.retention = Diagnose(
          0, 0, DiagnosticKind::kRosettaRetention,
          {EstimateFor(model), AboveText(difference, limit), ShortestText(error.water_content)});
    }
  }
  if (inputs[kKs]) {
    double difference =
        std::fabs(std::log10(*inputs[kKs] * kSecondsPerDay) - estimate.mean[kRosetta3Log10Ks]);
    double limit = 2 * error.log10_ks;
    if (difference > limit) {
      notes.conductivity = Diagnose(
          0, 0, DiagnosticKind::kRosettaConductivity,
          {EstimateFor(model), AboveText(difference, limit), ShortestText(error.log10_ks)});
    }
  }
  return notes;
}

void RosettaChecks::Check(const Material& material, std::vector<Diagnostic>& out) {
  Inputs inputs = ReadInputs(material, &texture_);
  if (!last_inputs_ || *last_inputs_ != inputs) {
    last_notes_ = Compare(inputs);
    last_inputs_ = inputs;
  }
  auto add = [&](std::size_t input, const std::optional<Diagnostic>& note) {
    if (!note) return;
    const MaterialField& field = *kHydraulicFields[input - kThetaR];
    out.push_back(*note);
    out.back().line = material[field].line;
    out.back().column = static_cast<std::uint64_t>(field.first_column());
  };
  add(kThetaR, last_notes_.retention);
  add(kKs, last_notes_.conductivity);
}

} // namespace soil
