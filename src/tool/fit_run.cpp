#include "tool/fit_run.h"

#include <array>
#include <variant>

#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "science/conductivity_limits.h"
#include "science/key_ranges.h"
#include "sheets/csv_table.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/readable_number.h"
#include "tool/sheet_arguments.h"

namespace soil::tool {

namespace {} // namespace

std::string UndeterminedText(const CurveFit& fit) {
  if (!fit.undetermined) return "not identifiable: the points do not determine the free parameters";
  std::string key(FieldOfParameter(*fit.undetermined).key);
  std::string way_out = "; fix it with --fix " + key + "=VALUE";
  std::string what = key + " is not determined";
  switch (fit.undetermined_why) {
  case Undetermined::kDryPlateau:
    return "the points lie on the dry plateau of the curve, all within 5% of the residual "
           "water content: " +
           what + way_out;
  case Undetermined::kWetPlateau:
    return "the points lie on the wet plateau of the curve, all within 5% of the maximum "
           "water content: " +
           what + way_out;
  case Undetermined::kNoWetPoint:
    return what + ": no point wetter than " + Readable(fit.wettest_head) + " cm" + way_out;
  case Undetermined::kNoDryPoint:
    return what + ": no point drier than " + Readable(fit.driest_head) + " cm" + way_out;
  case Undetermined::kDependent:
    break;
  }
  return what + ": the points do not tell it apart from the other values" + way_out;
}

namespace {

std::string ProblemText(const CurveFit& fit) {
  switch (fit.problem) {
  case FitProblem::kNoWaterContent:
    return "no water content";
  case FitProblem::kTooFewValues: {
    int values = fit.theta_values + fit.conductivity_values;
    return CountText(static_cast<std::uint64_t>(values), "value", "values") + " for " +
           CountText(static_cast<std::uint64_t>(fit.free_parameters), "free parameter",
                     "free parameters") +
           ": at least " + std::to_string(fit.free_parameters + 1) + " are needed";
  }
  case FitProblem::kTooFewHeads:
    return "water contents at " +
           CountText(static_cast<std::uint64_t>(fit.distinct_heads), "distinct head",
                     "distinct heads") +
           " for " +
           CountText(static_cast<std::uint64_t>(fit.retention_free), "free retention parameter",
                     "free retention parameters");
  case FitProblem::kNoConvergence:
    return "the fit did not converge from any start";
  case FitProblem::kNotFinite:
    return "the fit did not converge: its values are not finite";
  case FitProblem::kNotIdentifiable:
    return UndeterminedText(fit);
  case FitProblem::kNone:
    break;
  }
  return {};
}

} // namespace

namespace {

// What a fitted Ks says of itself: the reason to leave the sample out when
// it is more than any soil has; a warning when only gravel and the
// cleanest sand have as much, or when it is extrapolated from
// conductivities far from saturation (KsExtrapolatedFrom); each with the
// way to the sample's own.
struct KsVerdict {
  std::optional<std::string> left_out;
  std::optional<std::string> warning;
};

KsVerdict JudgeKs(const CurveFit& fit) {
  const FittedParameter& ks = fit.parameters[kLog10Conductivity];
  KsVerdict verdict;
  if (!ks.present || ks.held) return verdict;
  const std::string key(FieldOfParameter(kLog10Conductivity).key);
  std::string range;
  if (ks.value > kHighestSaturatedConductivity)
    range = key + " " + Readable(ks.value) + " cm/s is more than any soil has (above " +
            Readable(kHighestSaturatedConductivity) + " cm/s)";
  else if (ks.value >= kHighSaturatedConductivity)
    range = key + " " + Readable(ks.value) +
            " cm/s is as much as only gravel and clean sand have (" +
            Readable(kHighSaturatedConductivity) + " cm/s or more)";
  std::string extrapolated;
  if (std::optional<double> head = KsExtrapolatedFrom(fit))
    extrapolated = "Ks is extrapolated from conductivities at " + Readable(*head) + " cm and drier";
  if (range.empty() && extrapolated.empty()) return verdict;
  std::string text =
      range.empty() ? extrapolated : (extrapolated.empty() ? range : range + ": " + extrapolated);
  text += "; give the measured Ks as a conductivity at head 0";
  if (ks.value > kHighestSaturatedConductivity)
    verdict.left_out = std::move(text);
  else
    verdict.warning = std::move(text);
  return verdict;
}

// The rounded values and the warnings of a fitted sample; the reason it
// cannot be written to the file, when a field cannot hold its value or Ks
// is more than any soil has.
std::optional<std::string> Annotate(FittedSample& sample) {
  for (std::size_t j : ParametersInRecordOrder()) {
    const FittedParameter& p = sample.fit.parameters[j];
    if (!p.present) continue;
    const MaterialField& field = FieldOfParameter(j);
    if (j == kLog10Conductivity) {
      KsVerdict ks = JudgeKs(sample.fit);
      if (ks.left_out) return ks.left_out;
      if (ks.warning) sample.warnings.push_back(std::move(*ks.warning));
    }
    FieldRounding rounded = RoundToField(field, p.value);
    if (Unwritable(rounded.fit)) return FieldRoundingWarning(field, p.value, rounded);
    if (p.at_bound)
      sample.warnings.push_back(std::string(field.key) + " ended at its bound " +
                                Readable(p.value) + " and was held there" +
                                (p.interval ? ": its interval is one-sided" : ": no interval"));
    if (rounded.fit != FieldFit::kHolds)
      sample.warnings.push_back(FieldRoundingWarning(field, p.value, rounded));
    if (PoorlyDetermined(j, p))
      sample.warnings.push_back(std::string(field.key) +
                                " is poorly determined by the points: its 95% interval is " +
                                Readable((*p.interval)[0]) + " to " + Readable((*p.interval)[1]));
    sample.rounded[j] = std::move(rounded);
  }
  return std::nullopt;
}

} // namespace

int RunFit(std::string_view table, const FitRequest& request, ReportOutput& output) {
  return RunFit(CsvBytes(table), request, output);
}

int RunFit(const CsvSource& table, const FitRequest& request, ReportOutput& output) {
  TableProblems problems(request.most_errors, output);
  std::variant<PointsTable, CsvError> read = ReadPointsTable(
      table, request.sheet, request.most_points, problems.SinkFor(request.file_name));
  if (const auto* error = std::get_if<CsvError>(&read)) {
    problems.Error(request.file_name, error->line, error->column, error->message);
    return kStatusFailed;
  }
  if (problems.errors() > 0) return kStatusFailed;

  const PointsTable& points = std::get<PointsTable>(read);
  if (std::string note = IgnoredNote(request.file_name, points.header_line, points.ignored);
      !note.empty())
    output.Err(note);
  // The CSV's columns: those that a fitted sample can have. The retention
  // parameters are fitted or held in every one; the conductivity only with
  // conductivities in the table, or held.
  std::array<bool, kCurveParameterCount> csv_columns{};
  csv_columns.fill(true);
  csv_columns[kLog10Conductivity] =
      points.conductivities || request.settings.held[kLog10Conductivity].has_value();
  FitReport report(request.format, csv_columns);
  int fitted = 0;
  int left_out = 0;
  auto warnings = static_cast<int>(problems.warnings());
  for (const PointSample& sample : points.samples) {
    FittedSample result;
    result.name = sample.name;
    result.line = sample.line;
    result.fit = FitCurves(points.PointsOf(sample), request.settings);
    std::optional<std::string> problem;
    if (result.fit.problem != FitProblem::kNone)
      problem = ProblemText(result.fit);
    else
      problem = Annotate(result);
    if (problem) {
      output.Err(MessageLine(request.file_name, sample.line, 0, Severity::kError,
                             "sample " + QuotedValue(sample.name) + " left out: " + *problem));
      ++left_out;
      continue;
    }
    for (const std::string& warning : result.warnings) {
      output.Err(MessageLine(request.file_name, sample.line, 0, Severity::kWarning,
                             "sample " + QuotedValue(sample.name) + ": " + warning));
    }
    warnings += static_cast<int>(result.warnings.size());
    ++fitted;
    output.Out(report.Add(result));
  }
  output.Out(report.End());
  output.Finish();
  if (left_out > 0 || warnings > 0) {
    output.Err("user_soil_file fit: " + std::to_string(fitted) + " fitted, " +
               std::to_string(left_out) + " left out, " +
               CountText(static_cast<std::uint64_t>(warnings), "warning", "warnings") + "\n");
  }
  return left_out > 0 ? kStatusProblems : kStatusClean;
}

std::optional<std::string> AddHeldValue(std::string_view fix, FitSettings& settings,
                                        std::string* warning) {
  std::size_t equals = fix.find('=');
  if (equals == std::string_view::npos) return QuotedValue(fix) + " is not KEY=VALUE";
  std::string_view key = fix.substr(0, equals);
  std::optional<std::size_t> parameter;
  std::string keys;
  for (std::size_t j : ParametersInRecordOrder()) {
    if (FieldOfParameter(j).key == key) parameter = j;
    keys += (keys.empty() ? "" : ", ") + std::string(FieldOfParameter(j).key);
  }
  if (!parameter) return "unknown key " + QuotedValue(key) + "; the keys are " + keys;
  if (settings.held[*parameter]) return QuotedValue(key) + " is fixed twice";
  std::optional<double> value = ParseCsvNumber(fix.substr(equals + 1));
  if (!value) return QuotedValue(fix.substr(equals + 1)) + " is not a number";
  settings.held[*parameter] = *value;
  if (std::optional<HeldValueProblem> problem = CheckHeldValues(settings)) {
    std::string reason =
        std::string(FieldOfParameter(problem->parameter).key) + " " + std::string(problem->reason);
    settings.held[*parameter].reset();
    return reason;
  }
  // Judged as a value of the key in a table is (key_ranges.h).
  if (const KeyRange* range = KeyRangeOf(key)) {
    const RangeVerdict verdict = JudgeValue(*range, *value);
    if (verdict.kind == RangeVerdictKind::kImpossible) {
      settings.held[*parameter].reset();
      return verdict.Message();
    }
    if (verdict.kind == RangeVerdictKind::kUnusual && warning != nullptr)
      *warning = verdict.Message();
  }
  return std::nullopt;
}

} // namespace soil::tool
