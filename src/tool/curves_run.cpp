#include "tool/curves_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "schema/material_field_rows.h"
#include "schema/number_text.h"
#include "science/exact_decimal.h"
#include "science/van_genuchten.h"
#include "sheets/csv_table.h"
#include "soilfile/material_curve.h"
#include "soilfile/material_export.h"
#include "tool/commands.h"
#include "tool/json_text.h"
#include "tool/message_place.h"
#include "tool/readable_number.h"

namespace soil::tool {

namespace {

// The heads of the water values, in cm: field capacity at 100 cm (often
// taken for sandy soils) and at 330 cm, the wilting point at 15,000 cm.
constexpr double kWetFieldCapacityHead = 100.0;
constexpr double kFieldCapacityHead = 330.0;
constexpr double kWiltingPointHead = 15000.0;

// --pf-steps: from pF 0 to 4.2 (the wilting point), in thousandths of a pF.
constexpr std::int64_t kLastPfStep = 4200;
constexpr int kPfStepExponent = -3;

const LabUnit& UnitNamed(std::string_view name) {
  return *LabUnitNamed(name, LabQuantity::kHead);
}

// A head given in `unit`.
CurveHead HeadGiven(double value, const LabUnit& unit) {
  return {ToHeldUnit(value, unit) + 0.0, value + 0.0}; // no -0
}

// A head in cm, written in `unit`.
CurveHead HeadOfCentimetres(double cm, const LabUnit& unit) {
  if (unit.log10_head && cm == 0) return {cm, std::nullopt};
  return {cm, FromHeldUnit(cm, unit)};
}

// What a report says of one material.
struct MaterialValues {
  std::optional<VanGenuchten> curve;
  std::string no_curve; // why there is none
  std::optional<double> ks;
  std::string no_ks;
  std::array<std::optional<double>, kWaterValueCount> water{};
};

MaterialValues ValuesOf(const Material& material) {
  MaterialValues values;
  values.curve = RetentionCurveOf(material, &values.no_curve);
  values.ks = UsableValue(material, FieldNamed("saturated_hydraulic_conductivity"), &values.no_ks);
  if (values.curve) {
    const double fc_100 = WaterContent(*values.curve, kWetFieldCapacityHead);
    const double fc_330 = WaterContent(*values.curve, kFieldCapacityHead);
    const double pwp = WaterContent(*values.curve, kWiltingPointHead);
    values.water = {fc_100, fc_330, pwp, fc_100 - pwp, fc_330 - pwp};
  }
  return values;
}

// The values of the curves at one head; none without the retention
// values, and no conductivity without Ks.
struct PointValues {
  std::optional<double> theta;
  std::optional<double> se;
  std::optional<double> k;
};

PointValues PointAt(const MaterialValues& values, double head) {
  if (!values.curve) return {};
  PointValues point{WaterContent(*values.curve, head), EffectiveSaturation(*values.curve, head),
                    std::nullopt};
  if (values.ks) point.k = Conductivity(*values.curve, *values.ks, head);
  return point;
}

// --- table ------------------------------------------------------------------

// The columns: the head, theta, Se and K, each right-aligned.
constexpr std::size_t kHeadWidth = 14;
constexpr std::size_t kThetaWidth = 17;
constexpr std::size_t kSeWidth = 12;
constexpr std::size_t kKWidth = 14;

std::string ReadableOrDash(const std::optional<double>& value) {
  return value ? Readable(*value) : "-";
}

void TableBlock(std::string& out, const Material& material, const MaterialValues& values,
                const CurvesRequest& request, std::string_view unit) {
  out += ShownMaterialName(material) + ": ";
  if (!values.curve) {
    out += "no curves: " + values.no_curve + "\n";
    return;
  }
  for (std::size_t i = 0; i < kWaterValueCount; ++i)
    out +=
        (i == 0 ? "" : ", ") + std::string(kWaterValueKeys[i]) + " " + Readable(*values.water[i]);
  out += " (cm3/cm3)\n";
  out += Padded("head (" + std::string(unit) + ")", kHeadWidth, true) +
         Padded("theta (cm3/cm3)", kThetaWidth, true) + Padded("se", kSeWidth, true) +
         Padded("k (cm/s)", kKWidth, true) + "\n";
  for (const CurveHead& head : request.heads) {
    PointValues point = PointAt(values, head.cm);
    out += Padded(ReadableOrDash(head.shown), kHeadWidth, true) +
           Padded(ReadableOrDash(point.theta), kThetaWidth, true) +
           Padded(ReadableOrDash(point.se), kSeWidth, true) +
           Padded(ReadableOrDash(point.k), kKWidth, true) + "\n";
  }
}

// --- CSV --------------------------------------------------------------------

// A number at its shortest round-trip digits; nothing for none.
std::string CsvNumber(const std::optional<double>& value) {
  return value ? ShortestText(*value) : std::string();
}

std::string CurvesCsvHeader() {
  std::string header = "name,head,theta,se,k";
  for (std::string_view key : kWaterValueKeys)
    header += "," + std::string(key);
  return header + "\r\n";
}

void CsvRows(std::string& out, const Material& material, const MaterialValues& values,
             const CurvesRequest& request) {
  std::optional<std::string> name = ExportedName(material);
  std::string name_cell = name ? CsvField(*name) : std::string();
  std::string water;
  for (const std::optional<double>& value : values.water)
    water += "," + CsvNumber(value);
  for (const CurveHead& head : request.heads) {
    PointValues point = PointAt(values, head.cm);
    out += name_cell;
    for (const std::optional<double>& value : {head.shown, point.theta, point.se, point.k})
      out += "," + CsvNumber(value);
    out += water;
    out += "\r\n";
  }
}

// --- JSON -------------------------------------------------------------------

void JsonElement(std::string& out, const Material& material, const MaterialValues& values,
                 const CurvesRequest& request) {
  std::optional<std::string> name = ExportedName(material);
  out += "  {\n";
  out += "    \"name\": " + (name ? JsonString(*name) : std::string("null")) + ",\n";
  for (std::size_t i = 0; i < kWaterValueCount; ++i)
    out += "    " + JsonString(kWaterValueKeys[i]) + ": " + JsonNumber(values.water[i]) + ",\n";
  out += "    \"points\": [";
  for (std::size_t i = 0; i < request.heads.size(); ++i) {
    const CurveHead& head = request.heads[i];
    PointValues point = PointAt(values, head.cm);
    out += i == 0 ? "\n" : ",\n";
    out += "      {\"head\": " + JsonNumber(head.shown) +
           ", \"theta\": " + JsonNumber(point.theta) + ", \"se\": " + JsonNumber(point.se) +
           ", \"k\": " + JsonNumber(point.k) + "}";
  }
  out += request.heads.empty() ? "]\n  }" : "\n    ]\n  }";
}

} // namespace

std::vector<CurveHead> HeadsInCentimetres(std::span<const double> heads, const LabUnit& unit) {
  std::vector<CurveHead> out;
  out.reserve(heads.size());
  for (double cm : heads)
    out.push_back(HeadOfCentimetres(cm, unit));
  return out;
}

std::variant<std::vector<CurveHead>, std::string> HeadsOfTexts(std::span<const std::string> texts,
                                                               const LabUnit& unit) {
  std::vector<CurveHead> heads;
  for (const std::string& text : texts) {
    const std::string quoted = "'" + ShownArgument(text) + "'";
    std::optional<double> value = ParseCsvNumber(text);
    if (!value) return quoted + " is not a number";
    if (unit.log10_head && *value > kHighestPF) return quoted + " is a pF above 7.5";
    if (!unit.log10_head && *value < 0) return quoted + " is a negative head";
    CurveHead head = HeadGiven(*value, unit);
    if (!std::isfinite(head.cm)) return quoted + " is a head beyond any soil's";
    heads.push_back(head);
  }
  return heads;
}

std::variant<std::vector<CurveHead>, std::string> PfStepHeads(std::string_view step,
                                                              const LabUnit& unit) {
  std::optional<std::int64_t> thousandths;
  if (std::optional<ExactDecimal> exact = ParseExactDecimal(step))
    thousandths = ScaledTo(*exact, kPfStepExponent, kLastPfStep);
  if (!thousandths || *thousandths <= 0)
    return "'" + ShownArgument(step) + "' is not a multiple of 0.001 from 0.001 to 4.2";
  const LabUnit& pf = UnitNamed("pF");
  std::vector<CurveHead> heads = {HeadOfCentimetres(0, unit)};
  for (std::int64_t at = 0; at <= kLastPfStep; at += *thousandths) {
    // The pF as its decimal digits give it: 0.3, not 3 times 0.1.
    std::string digits = FormatExactDecimal(MakeExactDecimal(at, kPfStepExponent));
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    heads.push_back(unit.log10_head ? HeadGiven(value, pf)
                                    : HeadOfCentimetres(ToHeldUnit(value, pf), unit));
  }
  return heads;
}

CurvesReport::CurvesReport(CurvesRequest request, ReadingOutput& held,
                           std::function<void(ReadingOutput&)> hand_on)
    : request_(std::move(request)), held_(held), hand_on_(std::move(hand_on)),
      wanted_(request_.materials.begin(), request_.materials.end()) {
  if (request_.head_unit == nullptr) request_.head_unit = &UnitNamed("cm");
  if (request_.format == ReportFormat::kCsv) held_.out += CurvesCsvHeader();
  if (request_.format == ReportFormat::kJson) held_.out += "[";
}

void CurvesReport::OnMaterial(const Material& material) {
  if (!wanted_.empty()) {
    std::string name = MatchedName(material);
    if (wanted_.count(name) == 0) return;
    found_.insert(std::move(name));
  }
  const std::string shown = ShownMaterialName(material);
  auto message = [&](Severity severity, const std::string& text) {
    held_.err += MessageLine(request_.file_name, material.line, 0, severity, shown + ": " + text);
  };
  // Its errors were handed to OnDiagnostic already.
  if (material.has_errors) {
    message(Severity::kError,
            "left out: the material has errors (user_soil_file check tells them)");
    return;
  }
  MaterialValues values = ValuesOf(material);
  if (!values.curve)
    message(Severity::kNote, "no curves: " + values.no_curve);
  else if (!values.ks)
    message(Severity::kNote, "no conductivities: " + values.no_ks);
  switch (request_.format) {
  case ReportFormat::kTable:
    if (written_ > 0) held_.out += '\n';
    TableBlock(held_.out, material, values, request_, request_.head_unit->name);
    break;
  case ReportFormat::kCsv:
    CsvRows(held_.out, material, values, request_);
    break;
  case ReportFormat::kJson:
    held_.out += written_ == 0 ? "\n" : ",\n";
    JsonElement(held_.out, material, values, request_);
    break;
  }
  ++written_;
  if (hand_on_ && held_.out.size() + held_.err.size() > kMostHeldReport) hand_on_(held_);
}

void CurvesReport::OnDiagnostic(const Diagnostic& diagnostic) {
  if (diagnostic.severity == Severity::kError) errors_ = true;
}

void CurvesReport::End() {
  if (request_.format == ReportFormat::kJson) held_.out += written_ == 0 ? "]\n" : "\n]\n";
}

std::vector<std::string> CurvesReport::MissingNames() const {
  std::vector<std::string> missing;
  for (const std::string& name : request_.materials)
    if (found_.count(name) == 0 && std::find(missing.begin(), missing.end(), name) == missing.end())
      missing.push_back(name);
  return missing;
}

int CurvesReport::Status() const {
  return errors_ ? kStatusProblems : kStatusClean;
}

} // namespace soil::tool
