// Fuzzing the table of measured points (the CSV reader that replies --from
// shares, and the columns, numbers and units of fit), and the fit of every
// sample it yields.
//
// The input: one control byte, then the table's bytes.
//   byte 0     the head unit, v % 5 (cm, hPa, kPa, m, pF), and the
//              conductivity unit, (v / 5) % 4 (cm/s, cm/d, m/s, m/d)
//
// Checked:
//   - a rejected table names a line from 1 and a column from 0 (0: no one
//     column), and a message;
//   - every point of an accepted table has a finite head >= 0, a water
//     content in [0, 1] or none, a finite log10 K or none, and at least one
//     of the two; every sample has a name (not empty) and points;
//   - a fitted sample's values are finite and within their limits (0 <=
//     theta_r < theta_s <= 1, hb > 0, 1 <= n <= 20, Ks > 0), its standard
//     errors >= 0, its intervals ordered, its correlations in [-1, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "fit/curve_fit.h"
#include "sheets/points_table.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "points table invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

void CheckFit(const soil::CurveFit& fit) {
  using namespace soil;
  if (fit.problem != FitProblem::kNone) return;
  const auto& p = fit.parameters;
  for (const FittedParameter& parameter : p) {
    if (!parameter.present) continue;
    Check(std::isfinite(parameter.value), "a fitted value is not finite");
    if (parameter.standard_error)
      Check(*parameter.standard_error >= 0, "a negative standard error");
    if (parameter.interval)
      Check((*parameter.interval)[0] <= (*parameter.interval)[1], "an interval upside down");
  }
  Check(p[kResidualContent].value >= 0 && p[kResidualContent].value < p[kSaturatedContent].value &&
            p[kSaturatedContent].value <= 1,
        "water contents outside 0 <= theta_r < theta_s <= 1");
  Check(p[kLogAlpha].value > 0, "a bubbling pressure head not above 0");
  Check(p[kShapeN].value >= kLowestN && p[kShapeN].value <= kHighestN, "n outside [1, 20]");
  if (p[kLog10Conductivity].present) Check(p[kLog10Conductivity].value > 0, "Ks not above 0");
  for (const auto& row : fit.correlations)
    for (const auto& r : row)
      if (r) Check(*r >= -1 - 1e-9 && *r <= 1 + 1e-9, "a correlation outside [-1, 1]");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace soil;
  if (size == 0) return 0;
  auto head_unit = static_cast<HeadUnit>(data[0] % 5);
  auto conductivity_unit = static_cast<ConductivityUnit>((data[0] / 5) % 4);
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  auto read = ReadPointsTable(bytes, head_unit, conductivity_unit);
  if (const auto* error = std::get_if<CsvError>(&read)) {
    Check(error->line >= 1, "an error on line 0");
    Check(!error->message.empty(), "an error without a message");
    return 0;
  }
  const PointsTable& table = std::get<PointsTable>(read);
  for (const PointSample& sample : table.samples) {
    Check(!sample.name.empty(), "a sample without a name");
    std::vector<CurvePoint> points = table.PointsOf(sample);
    Check(!points.empty() && sample.line >= 2, "a sample without points");
    for (const CurvePoint& point : points) {
      Check(std::isfinite(point.head) && point.head >= 0, "a head that is not finite and >= 0");
      Check(!point.theta || (*point.theta >= 0 && *point.theta <= 1), "theta outside [0, 1]");
      Check(!point.log10_conductivity || std::isfinite(*point.log10_conductivity),
            "log10 K not finite");
      Check(point.theta || point.log10_conductivity, "a point with neither value");
    }
    CheckFit(FitCurves(points, {}));
  }
  return 0;
}
