#include "tool/fit_run.h"

#include <variant>

#include "soilfile/csv_table.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/readable_number.h"

namespace soil::tool {

namespace {

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string ProblemText(const CurveFit& fit) {
  switch (fit.problem) {
  case FitProblem::kNoWaterContent:
    return "no water content";
  case FitProblem::kTooFewValues: {
    int values = fit.theta_values + fit.conductivity_values;
    return std::to_string(values) + " values for " + std::to_string(fit.free_parameters) +
           " free parameters: at least " + std::to_string(fit.free_parameters + 1) + " are needed";
  }
  case FitProblem::kTooFewHeads:
    return "water contents at " + std::to_string(fit.distinct_heads) + " distinct heads for " +
           std::to_string(fit.retention_free) + " free retention parameters";
  case FitProblem::kNoConvergence:
    return "the fit did not converge (solver status " + std::to_string(fit.solver_status) + ")";
  case FitProblem::kNotFinite:
    return "the fit did not converge: its values are not finite";
  case FitProblem::kNotIdentifiable:
    return "not identifiable: the points do not determine the free parameters";
  case FitProblem::kNone:
    break;
  }
  return {};
}

// The warnings and rounded values of a fitted sample.
void Annotate(FittedSample& sample) {
  for (std::size_t j : ParametersInRecordOrder()) {
    const FittedParameter& p = sample.fit.parameters[j];
    if (!p.present) continue;
    const MaterialField& field = FieldOfParameter(j);
    if (p.at_bound)
      sample.warnings.push_back(std::string(field.key) + " ended at its bound " +
                                Readable(p.value) + " and was held there: no interval");
    FieldRounding rounded = RoundToField(field, p.value);
    if (rounded.fit != FieldFit::kHolds)
      sample.warnings.push_back(FieldWarning(field, p.value, rounded));
    sample.rounded[j] = std::move(rounded);
  }
}

} // namespace

std::string FieldWarning(const MaterialField& field, double value, const FieldRounding& rounded) {
  std::string key(field.key);
  std::string layout = "F" + std::to_string(field.width()) + "." + std::to_string(field.decimals());
  switch (rounded.fit) {
  case FieldFit::kAsterisks:
    return key + " " + Readable(value) + " is too wide for its field (" + layout +
           "): the file would show asterisks";
  case FieldFit::kRoundsToZero:
    return key + " " + Readable(value) + " rounds to " + rounded.text + " in its field (" + layout +
           ")";
  case FieldFit::kOutOfRange:
    return key + " " + Readable(value) + " rounds to " + rounded.text + " in its field (" + layout +
           "), outside its range";
  case FieldFit::kHolds:
    break;
  }
  return {};
}

FitOutcome RunFit(std::string_view table, const FitRequest& request) {
  FitOutcome outcome;
  std::variant<PointsTable, CsvError> read =
      ReadPointsTable(table, request.head_unit, request.conductivity_unit);
  if (const auto* error = std::get_if<CsvError>(&read)) {
    outcome.err =
        Place(request.file_name, error->line, error->column) + ": error: " + error->message + "\n";
    outcome.status = kStatusFailed;
    return outcome;
  }

  std::vector<FittedSample> fitted;
  int left_out = 0;
  int warnings = 0;
  for (const PointSample& sample : std::get<PointsTable>(read).samples) {
    FittedSample result;
    result.name = sample.name;
    result.line = sample.line;
    result.fit = FitCurves(sample.points, request.settings);
    std::string place = Place(request.file_name, sample.line, 0) + ":";
    if (result.fit.problem != FitProblem::kNone) {
      outcome.err += place + " error: sample " + Quoted(sample.name) +
                     " left out: " + ProblemText(result.fit) + "\n";
      ++left_out;
      continue;
    }
    Annotate(result);
    for (const std::string& warning : result.warnings) {
      outcome.err += place;
      outcome.err += " warning: sample " + Quoted(sample.name) + ": ";
      outcome.err += warning;
      outcome.err += '\n';
    }
    warnings += static_cast<int>(result.warnings.size());
    fitted.push_back(std::move(result));
  }
  outcome.out = RenderFitReport(fitted, request.format);
  if (left_out > 0 || warnings > 0) {
    outcome.err += "user_soil_file fit: " + std::to_string(fitted.size()) + " fitted, " +
                   std::to_string(left_out) + " left out, " + std::to_string(warnings) +
                   (warnings == 1 ? " warning\n" : " warnings\n");
  }
  outcome.status = left_out > 0 ? kStatusProblems : kStatusClean;
  return outcome;
}

std::optional<std::string> AddHeldValue(std::string_view fix, FitSettings& settings) {
  std::size_t equals = fix.find('=');
  if (equals == std::string_view::npos) return Quoted(fix) + " is not KEY=VALUE";
  std::string_view key = fix.substr(0, equals);
  std::optional<std::size_t> parameter;
  std::string keys;
  for (std::size_t j : ParametersInRecordOrder()) {
    if (FieldOfParameter(j).key == key) parameter = j;
    keys += (keys.empty() ? "" : ", ") + std::string(FieldOfParameter(j).key);
  }
  if (!parameter) return "unknown key " + Quoted(key) + "; the keys are " + keys;
  if (settings.held[*parameter]) return Quoted(key) + " is fixed twice";
  std::optional<double> value = ParseCsvNumber(fix.substr(equals + 1));
  if (!value) return Quoted(fix.substr(equals + 1)) + " is not a number";
  settings.held[*parameter] = *value;
  if (std::optional<HeldValueProblem> problem = CheckHeldValues(settings)) {
    std::string reason =
        std::string(FieldOfParameter(problem->parameter).key) + " " + std::string(problem->reason);
    settings.held[*parameter].reset();
    return reason;
  }
  return std::nullopt;
}

} // namespace soil::tool
