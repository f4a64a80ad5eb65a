#include "tool/fit_report.h"

#include <algorithm>

#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "schema/utf8_text.h"
#include "sheets/csv_table.h"
#include "sheets/sheet_columns.h"
#include "sheets/value_origin.h"
#include "tool/json_text.h"
#include "tool/readable_number.h"

namespace soil::tool {

namespace {

static_assert(kHydraulicFieldCount == kCurveParameterCount,
              "a curve parameter for each hydraulic field, in its order");

// --- table ------------------------------------------------------------------

void TableBlock(std::string& out, const FittedSample& sample) {
  const CurveFit& fit = sample.fit;
  auto count = [](int n, std::string_view one, std::string_view many) {
    return CountText(static_cast<std::uint64_t>(n), one, many);
  };
  out += ShownMaterialName(sample.name) + ": " +
         count(fit.theta_values, "water content", "water contents") + ", " +
         count(fit.conductivity_values, "conductivity", "conductivities") + ", " +
         count(fit.free_parameters, "free parameter", "free parameters") + ", " +
         count(fit.degrees_of_freedom, "degree of freedom", "degrees of freedom") + "\n";
  const bool profile = fit.interval_method == IntervalMethod::kProfile;
  // Columns: the key and unit, the value, the standard error, the interval.
  constexpr std::size_t kKeyWidth = 40;
  constexpr std::size_t kValueWidth = 13;
  constexpr std::size_t kErrorWidth = 20;
  out += "  " + Padded("parameter (unit)", kKeyWidth, false) + Padded("value", kValueWidth, true) +
         Padded("standard error", kErrorWidth, true) +
         (profile ? "  95% interval (profile)\n" : "  95% interval (Wald)\n");
  for (std::size_t j : ParametersInRecordOrder()) {
    const FittedParameter& p = fit.parameters[j];
    if (!p.present) continue;
    const MaterialField& field = FieldOfParameter(j);
    std::string key(field.key);
    if (!field.unit.empty()) key += " (" + std::string(field.unit) + ")";
    std::string error;
    std::string interval;
    if (p.held) {
      error = "fixed";
    } else if (p.at_bound) {
      error = "at its bound";
    } else if (p.standard_error) {
      error = Readable(*p.standard_error);
      if (j == kLog10Conductivity) error += " (log10)";
    }
    if (!p.held && p.interval) {
      interval = Readable((*p.interval)[0]) + " to " + Readable((*p.interval)[1]);
      if (p.upper_limit_not_identified)
        interval += ", one-sided, upper limit not identified";
      else if (p.one_sided)
        interval += ", one-sided";
    }
    out += "  " + Padded(key, kKeyWidth, false) + Padded(Readable(p.value), kValueWidth, true) +
           Padded(error, kErrorWidth, true) + "  " + interval;
    while (!out.empty() && out.back() == ' ')
      out.pop_back();
    out += '\n';
  }
  out += "  rmse " + Readable(fit.rmse) + ", r2 " + (fit.r2 ? Readable(*fit.r2) : "none");
  if (fit.conductivity_weight) out += ", conductivity weight " + Readable(*fit.conductivity_weight);
  out += '\n';
}

// --- JSON -------------------------------------------------------------------

std::string JsonBool(bool value) {
  return value ? "true" : "false";
}

void JsonSample(std::string& out, const FittedSample& sample) {
  const CurveFit& fit = sample.fit;
  std::vector<std::size_t> present;
  std::vector<std::size_t> correlated;
  for (std::size_t j : ParametersInRecordOrder()) {
    if (fit.parameters[j].present) present.push_back(j);
    if (fit.correlations[j][j]) correlated.push_back(j);
  }
  auto key = [](std::size_t j) { return JsonString(FieldOfParameter(j).key); };

  out += "  {\n";
  out += "    \"name\": " + JsonString(sample.name) + ",\n";
  out += "    " + JsonString(kSourceKey) + ": " + JsonString(OriginName(ValueOrigin::kFit)) + ",\n";
  out += "    \"values\": " + std::to_string(fit.theta_values + fit.conductivity_values) + ",\n";
  out += std::string("    \"interval_method\": ") +
         (fit.interval_method == IntervalMethod::kProfile ? "\"profile\"" : "\"wald\"") + ",\n";
  out += "    \"parameters\": {";
  for (std::size_t i = 0; i < present.size(); ++i) {
    const FittedParameter& p = fit.parameters[present[i]];
    std::string interval = "null";
    if (p.interval)
      interval = "[" + JsonNumber((*p.interval)[0]) + ", " + JsonNumber((*p.interval)[1]) + "]";
    out += i == 0 ? "\n" : ",\n";
    out += "      " + key(present[i]) + ": {\"value\": " + JsonNumber(p.value) +
           ", \"standard_error\": " + JsonNumber(p.standard_error) + ", \"interval\": " + interval +
           ", \"fixed\": " + JsonBool(p.held) + ", \"at_bound\": " + JsonBool(p.at_bound) +
           ", \"one_sided\": " + JsonBool(p.one_sided) +
           ", \"upper_limit_not_identified\": " + JsonBool(p.upper_limit_not_identified) + "}";
  }
  out += present.empty() ? "},\n" : "\n    },\n";
  out += "    \"correlations\": {";
  for (std::size_t a = 0; a < correlated.size(); ++a) {
    out += a == 0 ? "\n" : ",\n";
    out += "      " + key(correlated[a]) + ": {";
    for (std::size_t b = 0; b < correlated.size(); ++b) {
      if (b > 0) out += ", ";
      out += key(correlated[b]) + ": " + JsonNumber(fit.correlations[correlated[a]][correlated[b]]);
    }
    out += "}";
  }
  out += correlated.empty() ? "},\n" : "\n    },\n";
  out += "    \"rmse\": " + JsonNumber(fit.rmse) + ",\n";
  out += "    \"r2\": " + JsonNumber(fit.r2) + ",\n";
  out += "    \"conductivity_weight\": " + JsonNumber(fit.conductivity_weight) + ",\n";
  out += "    \"warnings\": " + JsonStrings(sample.warnings) + "\n  }";
}

} // namespace

const MaterialField& FieldOfParameter(std::size_t parameter) {
  return *kHydraulicFields.at(parameter);
}

const std::array<std::size_t, kCurveParameterCount>& ParametersInRecordOrder() {
  static const std::array<std::size_t, kCurveParameterCount> order = [] {
    std::array<std::size_t, kCurveParameterCount> sorted{};
    for (std::size_t j = 0; j < sorted.size(); ++j)
      sorted[j] = j;
    std::sort(sorted.begin(), sorted.end(), [](std::size_t a, std::size_t b) {
      return FieldOfParameter(a).record < FieldOfParameter(b).record;
    });
    return sorted;
  }();
  return order;
}

std::string FitReport::Add(const FittedSample& sample) {
  std::string out = frame_.Before(CsvHeader());
  switch (frame_.format()) {
  case ReportFormat::kTable:
    TableBlock(out, sample);
    break;
  case ReportFormat::kCsv:
    out += CsvField(sample.name);
    for (std::size_t j : ParametersInRecordOrder()) {
      if (!csv_columns_[j]) continue;
      out += ',';
      if (sample.fit.parameters[j].present && sample.rounded[j]) out += sample.rounded[j]->text;
    }
    out += "," + std::string(OriginName(ValueOrigin::kFit)) + "\r\n";
    break;
  case ReportFormat::kJson:
    JsonSample(out, sample);
    break;
  }
  return out;
}

std::string FitReport::End() {
  return frame_.End(CsvHeader());
}

std::string FitReport::CsvHeader() const {
  std::string out = "name";
  for (std::size_t j : ParametersInRecordOrder())
    if (csv_columns_[j]) out += "," + std::string(FieldOfParameter(j).key);
  out += "," + std::string(kSourceKey) + "\r\n"; // last: what replies sets aside for measured
  return out;
}

} // namespace soil::tool
