#include "tool/estimate_run.h"

#include <charconv>
#include <variant>

#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "science/hydraulic_class_averages.h"
#include "science/rosetta3_choice.h"
#include "sheets/estimate_table.h"
#include "tool/commands.h"
#include "tool/fit_run.h"
#include "tool/message_place.h"
#include "tool/sheet_arguments.h"
#include "tool/table_problems.h"

namespace soil::tool {

namespace {

EstimatedSample ClassAverages(TextureClass texture) {
  EstimatedSample e;
  e.reason =
      "class averages of " + ClassNameInText(texture) + ", " + std::string(kCarselParrishSource);
  e.value = FileValuesOf(CarselParrishAverages(texture));
  return e;
}

// What a sample's messages say of it besides its estimate: warnings on
// its inputs, given whether it is estimated or left out, and notes.
struct SampleMessages {
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
};

// What is known of the sample as replies --estimate knows a material: the
// densities that give the porosity holding its water contents, and what
// the Rosetta 3 networks read.
KnownMaterial KnownOf(const EstimateSample& sample, const Texture& texture) {
  KnownMaterial known;
  const auto set = [&known](std::string_view key, std::optional<double> value) {
    if (value) known.values[FieldOfKey(key)->slot()] = *value;
  };
  set("bulk_density", sample.bulk_density);
  set("intrinsic_density", sample.intrinsic_density);
  set("solids_fraction", sample.solids_fraction);
  set("porosity", sample.porosity);
  known.texture = texture.texture;
  known.texture_percent = Rosetta3SampleOf(texture, TextureScale::kFraction).texture;
  known.theta_33 = sample.theta_33;
  known.theta_1500 = sample.theta_1500;
  return known;
}

// "its porosity 0.245, 1 - bulk_density / intrinsic_density (2.65
// assumed)", the porosity as its field shows it.
std::string PorosityWords(const EstimateSample& sample, double porosity) {
  std::string words = "its porosity " + RoundToField(FieldNamed("porosity"), porosity).text;
  if (sample.porosity) return words;
  if (sample.solids_fraction) return words + ", 1 - solids_fraction";
  words += ", 1 - bulk_density / intrinsic_density";
  if (sample.intrinsic_density) return words;
  return words + " (" + ShortestText(kDefaultIntrinsicDensity) + " assumed)";
}

// A water content the network reads above the porosity: real samples hold
// such values, so the sample is estimated, with a warning.
void WarnAbovePorosity(SampleMessages& messages, std::string_view key, std::optional<double> value,
                       const EstimateSample& sample, std::optional<double> porosity) {
  if (value && porosity && *value > *porosity)
    messages.warnings.push_back(std::string(key) + " " + MessageNumber(*value) + " is above " +
                                PorosityWords(sample, *porosity) +
                                ": the pores hold at most their volume");
}

// theta_r not below theta_s as the fields show them (and as the CSV gives
// them): the values of no curve.
std::optional<std::string> Crossed(const EstimatedSample& e) {
  const MaterialField& residual = *kHydraulicFields[kRosetta3ThetaR];
  const MaterialField& maximum = *kHydraulicFields[kRosetta3ThetaS];
  const FieldRounding r = RoundToField(residual, e.value[kRosetta3ThetaR]);
  const FieldRounding m = RoundToField(maximum, e.value[kRosetta3ThetaS]);
  double below = 0;
  double above = 0;
  std::from_chars(r.text.data(), r.text.data() + r.text.size(), below);
  std::from_chars(m.text.data(), m.text.data() + m.text.size(), above);
  if (below < above) return std::nullopt;
  return std::string(residual.key) + " " + r.text + " is not below " + std::string(maximum.key) +
         " " + m.text;
}

// theta_s held to the porosity, as replies --estimate holds it; why the
// sample cannot be given where theta_r is not below it: the means of the
// networks (or the class averages) cross, or the porosity holds theta_s
// down to theta_r.
std::optional<std::string> HoldWaterContents(EstimatedSample& e, const EstimateSample& sample,
                                             std::optional<double> porosity,
                                             SampleMessages& messages) {
  if (auto crossed = Crossed(e))
    return (e.network ? "the Rosetta 3 networks' means cross: " : "the class averages cross: ") +
           *crossed;
  const double estimated = e.value[kRosetta3ThetaS];
  e.value[kRosetta3ThetaS] = HeldToPorosity(estimated, porosity);
  if (e.value[kRosetta3ThetaS] == estimated) return std::nullopt;
  const MaterialField& maximum = *kHydraulicFields[kRosetta3ThetaS];
  messages.notes.push_back(std::string(maximum.key) + " held to " +
                           PorosityWords(sample, *porosity) + ", below its estimate " +
                           RoundToField(maximum, estimated).text);
  if (auto crossed = Crossed(e)) return *crossed + ", held to its porosity";
  return std::nullopt;
}

// The sample estimated, or why it cannot be.
std::variant<EstimatedSample, std::string>
Estimate(const EstimateSample& sample, const EstimateRequest& request, SampleMessages& messages) {
  std::array<std::string_view, 3> texts;
  for (std::size_t i = 0; i < 3; ++i) {
    if (sample.texture[i].empty())
      return "no texture: " + std::string(kTexturePartNames[i]) + " not given";
    texts[i] = sample.texture[i];
  }
  auto read = ReadTexture(texts, TextureScale::kFraction, TextureSum::kCheck);
  if (const auto* error = std::get_if<TextureError>(&read)) return "no texture: " + error->message;
  const Texture& texture = std::get<Texture>(read);
  const KnownMaterial known = KnownOf(sample, texture);
  const std::optional<double> porosity = PorosityOf(known);
  EstimatedSample e;
  if (request.estimator == HydraulicEstimator::kClassAverages) {
    e = ClassAverages(texture.texture);
  } else {
    auto picked = PickRosetta3(known, request.model);
    if (const auto* missing = std::get_if<std::string>(&picked)) return *missing;
    const Rosetta3Pick& pick = std::get<Rosetta3Pick>(picked);
    const int model = pick.choice.model;
    if (model >= 4) WarnAbovePorosity(messages, "theta_33", sample.theta_33, sample, porosity);
    if (model >= 5) WarnAbovePorosity(messages, "theta_1500", sample.theta_1500, sample, porosity);
    e.model = model;
    e.reason = pick.choice.reason;
    e.network = EstimateRosetta3(model, pick.inputs);
    e.mean = request.mean;
    e.value = Rosetta3ValueOf(*e.network, request.mean);
  }
  if (auto crossed = HoldWaterContents(e, sample, porosity, messages)) return *crossed;
  return e;
}

void Annotate(EstimatedSample& sample) {
  for (std::size_t j = 0; j < kHydraulicFields.size(); ++j) {
    const MaterialField& field = *kHydraulicFields[j];
    sample.rounded[j] = RoundToField(field, sample.value[j]);
    if (sample.rounded[j].fit != FieldFit::kHolds)
      sample.warnings.push_back(FieldRoundingWarning(field, sample.value[j], sample.rounded[j]));
  }
}

} // namespace

int RunEstimate(CsvSource table, const EstimateRequest& request, ReportOutput& output) {
  TableProblems problems(request.most_errors, output);
  EstimateSampleReader reader(std::move(table), request.sheet, problems.SinkFor(request.file_name),
                              request.long_names);
  const auto fail = [&](const GivenError& error) {
    problems.Error(request.file_name, error.line, error.column, error.message);
    return kStatusFailed;
  };
  if (auto error = reader.ReadHeader()) return fail(*error);
  if (std::string note = IgnoredNote(request.file_name, reader.header_line(), reader.ignored());
      !note.empty())
    output.Err(note);
  EstimateReport report(request.format);
  std::uint64_t estimated = 0;
  int left_out = 0;
  int warnings = 0;
  EstimateSample sample;
  while (reader.Next(sample)) {
    SampleMessages messages;
    auto result = Estimate(sample, request, messages);
    const auto say = [&](Severity severity, const std::vector<std::string>& texts) {
      for (const std::string& text : texts)
        output.Err(MessageLine(request.file_name, sample.line, 0, severity,
                               "sample " + QuotedValue(sample.name) + ": " + text));
    };
    say(Severity::kWarning, messages.warnings);
    say(Severity::kNote, messages.notes);
    warnings += static_cast<int>(messages.warnings.size());
    if (const auto* why = std::get_if<std::string>(&result)) {
      output.Err(MessageLine(request.file_name, sample.line, 0, Severity::kError,
                             "sample " + QuotedValue(sample.name) + " left out: " + *why));
      ++left_out;
      continue;
    }
    EstimatedSample& e = std::get<EstimatedSample>(result);
    e.name = sample.name;
    Annotate(e);
    say(Severity::kWarning, e.warnings);
    warnings += static_cast<int>(e.warnings.size());
    e.warnings.insert(e.warnings.begin(), messages.warnings.begin(), messages.warnings.end());
    output.Out(report.Add(e));
    ++estimated;
  }
  if (reader.error()) return fail(*reader.error());
  if (problems.errors() > 0) return kStatusFailed;
  warnings += static_cast<int>(problems.warnings());
  output.Out(report.End());
  if (left_out > 0 || warnings > 0) {
    output.Err("user_soil_file estimate: " + std::to_string(estimated) + " estimated, " +
               std::to_string(left_out) + " left out, " +
               CountText(static_cast<std::uint64_t>(warnings), "warning", "warnings") + "\n");
  }
  output.Finish();
  return left_out > 0 ? kStatusProblems : kStatusClean;
}

} // namespace soil::tool
