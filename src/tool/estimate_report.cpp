// What the estimate command writes for the samples it estimated: one block
// per sample (table), the replies --from table of their values rounded to
// the file's fields (CSV), or everything it knows (JSON).
#include <algorithm>
#include <cmath>

#include "schema/material_field_rows.h"
#include "schema/utf8_text.h"
#include "science/rosetta3_prediction_errors.h"
#include "sheets/csv_table.h"
#include "sheets/sheet_columns.h"
#include "sheets/value_origin.h"
#include "tool/estimate_run.h"
#include "tool/json_text.h"
#include "tool/readable_number.h"
#include "tool/sheet_arguments.h"

namespace soil::tool {

namespace {

const MaterialField& FieldOf(std::size_t j) {
  return *kHydraulicFields.at(j);
}

// The outputs in the order of their records in the block.
const std::array<std::size_t, 5>& InRecordOrder() {
  static const std::array<std::size_t, 5> order = [] {
    std::array<std::size_t, 5> sorted = {0, 1, 2, 3, 4};
    std::sort(sorted.begin(), sorted.end(),
              [](std::size_t a, std::size_t b) { return FieldOf(a).record < FieldOf(b).record; });
    return sorted;
  }();
  return order;
}

// The published prediction error of the sample's model, for its
// parameter `j`: the water contents' RMSE for theta_r and theta_s, that of
// log10 Ks for Ks, none for the others; marked '*' where the figures are
// another model's.
std::string PredictionErrorCell(const Rosetta3PredictionError& error, std::size_t j) {
  std::string cell;
  if (j == kRosetta3ThetaR || j == kRosetta3ThetaS) cell = Readable(error.water_content);
  if (j == kRosetta3Log10Ks) cell = Readable(error.log10_ks) + " (log10)";
  if (!cell.empty() && !error.published) cell += '*';
  return cell;
}

void TableBlock(std::string& out, const EstimatedSample& sample) {
  out += ShownMaterialName(sample.name) + ": " + sample.reason;
  if (sample.network && sample.mean == Rosetta3Mean::kArithmetic)
    out += "; arithmetic mean of alpha, n and Ks";
  out += "\n";
  constexpr std::size_t kKeyWidth = 40;
  constexpr std::size_t kValueWidth = 13;
  constexpr std::size_t kDeviationWidth = 20;
  constexpr std::size_t kErrorWidth = 18;
  out += "  " + Padded("parameter (unit)", kKeyWidth, false) + Padded("value", kValueWidth, true);
  if (sample.network)
    out += Padded("standard deviation", kDeviationWidth, true) +
           Padded("prediction RMSE", kErrorWidth, true) + "  95% range";
  out += '\n';
  for (std::size_t j : InRecordOrder()) {
    const MaterialField& field = FieldOf(j);
    std::string key(field.key);
    if (!field.unit.empty()) key += " (" + std::string(field.unit) + ")";
    out +=
        "  " + Padded(key, kKeyWidth, false) + Padded(Readable(sample.value[j]), kValueWidth, true);
    if (const auto& n = sample.network)
      out +=
          Padded(Readable(n->value_deviation[j]), kDeviationWidth, true) +
          Padded(PredictionErrorCell(Rosetta3PredictionErrorOf(n->model), j), kErrorWidth, true) +
          "  " + Readable(n->value_low[j]) + " to " + Readable(n->value_high[j]);
    out += '\n';
  }
  if (sample.network && !Rosetta3PredictionErrorOf(sample.network->model).published)
    out += "  * " + std::string(Rosetta3PredictionErrorOf(sample.network->model).source) + "\n";
}

// The values' source, last: what replies, joining tables, sets aside
// for a measured value.
std::string CsvHeader() {
  std::string out = "name";
  for (std::size_t j : InRecordOrder())
    out += "," + std::string(FieldOf(j).key);
  out += "," + std::string(kSourceKey) + "\r\n";
  return out;
}

std::string CsvRow(const EstimatedSample& sample) {
  std::string out = CsvField(sample.name);
  for (std::size_t j : InRecordOrder())
    out += "," + sample.rounded[j].text;
  out += "," + std::string(OriginName(ValueOrigin::kEstimate)) + "\r\n";
  return out;
}

// The correlation of outputs a and b, with log10 hb = -log10 alpha.
double Correlation(const Rosetta3Estimate& e, std::size_t a, std::size_t b) {
  if (a == b) return 1.0;
  const double sign = (a == kRosetta3Log10Alpha) != (b == kRosetta3Log10Alpha) ? -1.0 : 1.0;
  return sign * e.covariance[a][b] / (e.standard_deviation[a] * e.standard_deviation[b]);
}

void JsonSample(std::string& out, const EstimatedSample& sample) {
  const auto key = [](std::size_t j) { return JsonString(FieldOf(j).key); };
  const std::optional<Rosetta3Estimate>& n = sample.network;
  out += "  {\n";
  out += "    \"name\": " + JsonString(sample.name) + ",\n";
  out += "    " + JsonString(kSourceKey) + ": " + JsonString(OriginName(ValueOrigin::kEstimate)) +
         ",\n";
  out += "    \"model\": " + (sample.model ? std::to_string(*sample.model) : "null") + ",\n";
  out += "    \"model_reason\": " + JsonString(sample.reason) + ",\n";
  out += "    \"rosetta_mean\": " +
         (n ? JsonString(Rosetta3MeanName(sample.mean)) : std::string("null")) + ",\n";
  out += "    \"prediction_error\": ";
  if (n) {
    const Rosetta3PredictionError& error = Rosetta3PredictionErrorOf(n->model);
    out += "{\"water_content\": " + JsonNumber(error.water_content) +
           ", \"log10_ks\": " + JsonNumber(error.log10_ks) +
           ", \"published\": " + (error.published ? "true" : "false") +
           ", \"source\": " + JsonString(error.source) + "},\n";
  } else {
    out += "null,\n";
  }
  out += "    \"parameters\": {";
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t j = InRecordOrder()[i];
    out += i == 0 ? "\n" : ",\n";
    out += "      " + key(j) + ": {\"value\": " + JsonNumber(sample.value[j]) +
           ", \"standard_deviation\": " +
           (n ? JsonNumber(n->value_deviation[j]) : std::string("null")) + ", \"interval\": " +
           (n ? "[" + JsonNumber(n->value_low[j]) + ", " + JsonNumber(n->value_high[j]) + "]"
              : std::string("null")) +
           "}";
  }
  out += "\n    },\n";
  out += "    \"network\": ";
  if (n) {
    out += "{";
    for (std::size_t j = 0; j < 5; ++j) {
      out += j == 0 ? "\n" : ",\n";
      out += "      " + JsonString(kRosetta3OutputNames[j]) +
             ": {\"mean\": " + JsonNumber(n->mean[j]) +
             ", \"standard_deviation\": " + JsonNumber(n->standard_deviation[j]) + "}";
    }
    out += "\n    },\n";
  } else {
    out += "null,\n";
  }
  out += "    \"correlations\": {";
  if (n) {
    for (std::size_t i = 0; i < 5; ++i) {
      const std::size_t a = InRecordOrder()[i];
      out += i == 0 ? "\n" : ",\n";
      out += "      " + key(a) + ": {";
      for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t b = InRecordOrder()[k];
        if (k > 0) out += ", ";
        out += key(b) + ": " + JsonNumber(Correlation(*n, a, b));
      }
      out += "}";
    }
    out += "\n    ";
  }
  out += "},\n";
  out += "    \"warnings\": " + JsonStrings(sample.warnings) + "\n  }";
}

} // namespace

std::string EstimateReport::Add(const EstimatedSample& sample) {
  std::string out = frame_.Before(CsvHeader());
  switch (frame_.format()) {
  case ReportFormat::kTable:
    TableBlock(out, sample);
    break;
  case ReportFormat::kCsv:
    out += CsvRow(sample);
    break;
  case ReportFormat::kJson:
    JsonSample(out, sample);
    break;
  }
  return out;
}

std::string EstimateReport::End() {
  return frame_.End(CsvHeader());
}

} // namespace soil::tool
