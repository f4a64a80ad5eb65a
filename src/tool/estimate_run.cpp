#include "tool/estimate_run.h"

#include <variant>

#include "soilfile/estimate_table.h"
#include "soilfile/number_text.h"
#include "soilfile/utf8_text.h"
#include "soilscience/hydraulic_class_averages.h"
#include "soilscience/rosetta3_choice.h"
#include "tool/commands.h"
#include "tool/fit_run.h"
#include "tool/message_place.h"
#include "tool/sheet_arguments.h"

namespace soil::tool {

namespace {

// "silt loam"
std::string ClassName(TextureClass texture) {
  std::string name(TextureClassOf(texture).name);
  name.front() = static_cast<char>(name.front() - 'A' + 'a');
  return name;
}

EstimatedSample ClassAverages(TextureClass texture) {
  EstimatedSample e;
  e.reason = "class averages of " + ClassName(texture) + ", " + std::string(kCarselParrishSource);
  e.value = FileValuesOf(CarselParrishAverages(texture));
  return e;
}

// The sample estimated, or why it cannot be.
std::variant<EstimatedSample, std::string> Estimate(const EstimateSample& sample,
                                                    const EstimateRequest& request) {
  std::array<std::string_view, 3> texts;
  for (std::size_t i = 0; i < 3; ++i) {
    if (sample.texture[i].empty())
      return "no texture: " + std::string(kTexturePartNames[i]) + " not given";
    texts[i] = sample.texture[i];
  }
  auto read = ReadTexture(texts, TextureScale::kFraction, TextureSum::kCheck, QuotedValue);
  if (const auto* error = std::get_if<TextureError>(&read)) return "no texture: " + error->message;
  const Texture& texture = std::get<Texture>(read);
  if (request.estimator == HydraulicEstimator::kClassAverages)
    return ClassAverages(texture.texture);

  Rosetta3Sample input = Rosetta3SampleOf(texture, TextureScale::kFraction);
  input.bulk_density = sample.bulk_density;
  input.theta_33 = sample.theta_33;
  input.theta_1500 = sample.theta_1500;
  Rosetta3Choice choice;
  if (request.model) {
    auto forced = ForceRosetta3Model(input, *request.model);
    if (const auto* missing = std::get_if<std::string>(&forced)) return *missing;
    choice = std::get<Rosetta3Choice>(forced);
  } else {
    choice = ChooseRosetta3Model(input);
  }
  EstimatedSample e;
  e.model = choice.model;
  e.reason = choice.reason;
  e.network = EstimateRosetta3(choice.model, Rosetta3Inputs(input, choice.model));
  e.value = e.network->value;
  return e;
}

void Annotate(EstimatedSample& sample) {
  for (std::size_t j = 0; j < kRosetta3FileKeys.size(); ++j) {
    const MaterialField& field = *FieldOfKey(kRosetta3FileKeys[j]);
    sample.rounded[j] = RoundToField(field, sample.value[j]);
    if (sample.rounded[j].fit != FieldFit::kHolds)
      sample.warnings.push_back(FieldWarning(field, sample.value[j], sample.rounded[j]));
  }
}

} // namespace

EstimateOutcome RunEstimate(std::string_view table, const EstimateRequest& request) {
  return RunEstimate(CsvBytes(table), request);
}

EstimateOutcome RunEstimate(CsvSource table, const EstimateRequest& request) {
  EstimateOutcome outcome;
  auto read = ReadEstimateSamples(std::move(table), request.sheet);
  if (const auto* error = std::get_if<GivenError>(&read)) {
    outcome.err =
        Place(request.file_name, error->line, error->column) + ": error: " + error->message + "\n";
    outcome.status = kStatusFailed;
    return outcome;
  }
  const EstimateTable& samples = std::get<EstimateTable>(read);
  outcome.err += IgnoredNote(request.file_name, samples.header_line, samples.ignored);
  std::vector<EstimatedSample> estimated;
  int left_out = 0;
  int warnings = 0;
  for (const EstimateSample& sample : samples.samples) {
    const std::string place = Place(request.file_name, sample.line, 0) + ":";
    auto result = Estimate(sample, request);
    if (const auto* why = std::get_if<std::string>(&result)) {
      outcome.err +=
          place + " error: sample " + QuotedValue(sample.name) + " left out: " + *why + "\n";
      ++left_out;
      continue;
    }
    EstimatedSample& e = std::get<EstimatedSample>(result);
    e.name = sample.name;
    Annotate(e);
    for (const std::string& warning : e.warnings) {
      outcome.err += place + " warning: sample " + QuotedValue(sample.name) + ": ";
      outcome.err += warning;
      outcome.err += '\n';
    }
    warnings += static_cast<int>(e.warnings.size());
    estimated.push_back(std::move(e));
  }
  outcome.out = RenderEstimateReport(estimated, request.format);
  if (left_out > 0 || warnings > 0) {
    outcome.err += "user_soil_file estimate: " + std::to_string(estimated.size()) + " estimated, " +
                   std::to_string(left_out) + " left out, " +
                   CountText(static_cast<std::uint64_t>(warnings), "warning", "warnings") + "\n";
  }
  outcome.status = left_out > 0 ? kStatusProblems : kStatusClean;
  return outcome;
}

} // namespace soil::tool
