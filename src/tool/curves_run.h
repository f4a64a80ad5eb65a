// The curves command's work without its files: the heads it writes the
// curves at, and, for each material of a user soil file as the reader hands
// it on, the water content, effective saturation and conductivity at those
// heads with the field capacities, the wilting point and the available
// water, as a table, a CSV or a JSON array, and the notes about it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "science/lab_units.h"
#include "soilfile/soil_file_reader.h"
#include "tool/report_output.h"
#include "tool/soil_input.h"

namespace soil::tool {

/// One head of the report: in cm for the curves, and as the report writes
/// it, in its unit (none for a head of 0 in pF, which has no log).
struct CurveHead {
  double cm = 0;
  std::optional<double> shown;
};

/// The heads without --heads or --pf-steps, in cm.
inline constexpr std::array<double, 9> kDefaultCurveHeads = {0,    10,   33,    100,  330,
                                                             1000, 3300, 10000, 15000};

/// Heads given in cm, written in `unit`.
std::vector<CurveHead> HeadsInCentimetres(std::span<const double> heads, const LabUnit& unit);

/// The heads of --heads: each text a number in `unit`, by the rules of a
/// points table's heads (none below 0, no pF above 7.5, none beyond a
/// double in cm). The reason when one is not, naming it.
std::variant<std::vector<CurveHead>, std::string> HeadsOfTexts(std::span<const std::string> texts,
                                                               const LabUnit& unit);

/// The heads of --pf-steps STEP, written in `unit`: 0, then pF 0 to 4.2 in
/// steps of STEP, each pF the exact decimal multiple of STEP. STEP must be
/// a multiple of 0.001 from 0.001 to 4.2; the reason otherwise.
std::variant<std::vector<CurveHead>, std::string> PfStepHeads(std::string_view step,
                                                              const LabUnit& unit);

/// The values of a material that hold at fixed heads, in cm³/cm³, in the
/// order the report writes them: fc_100 and fc_330 (field capacity, theta at
/// 100 and 330 cm), pwp (wilting point, theta at 15,000 cm), aw_100 =
/// fc_100 - pwp and aw_330 = fc_330 - pwp (available water).
inline constexpr std::size_t kWaterValueCount = 5;
inline constexpr std::array<std::string_view, kWaterValueCount> kWaterValueKeys = {
    "fc_100", "fc_330", "pwp", "aw_100", "aw_330"};

/// The most bytes of the report held before they are handed on.
inline constexpr std::size_t kMostHeldReport = 256 * 1024;

struct CurvesRequest {
  std::string file_name; ///< as given: "-" is standard input
  ReportFormat format = ReportFormat::kTable;
  const LabUnit* head_unit = nullptr; ///< the unit the heads are written in; null: cm
  std::vector<CurveHead> heads;
  std::vector<std::string> materials; ///< the names wanted (by MatchedName); none: all
};

/// Hands the report to `held` as the reader hands on the materials: its
/// head (CSV header, JSON's "[") at once, then a block, rows or an element
/// per material, then its end (End). A material with errors is left out,
/// with an error on `held.err`; one without usable retention values is in
/// the report without values, and one without a usable Ks without
/// conductivities, each with a note.
class CurvesReport final : public SoilFileSink {
public:
  /// `hand_on`, when given, is handed `held` whenever it holds more than
  /// kMostHeldReport bytes after a material (a material shows that the file
  /// is a user soil file), so that many heads do not pile up the report of
  /// the many materials a block of the file may hold.
  CurvesReport(CurvesRequest request, ReadingOutput& held,
               std::function<void(ReadingOutput&)> hand_on = {});

  void OnMaterial(const Material& material) override;
  void OnDiagnostic(const Diagnostic& diagnostic) override;

  /// What comes after the last material.
  void End();
  /// The names of the request that no material of the file has, each once,
  /// in the request's order.
  std::vector<std::string> MissingNames() const;
  /// kStatusProblems when the file has an error, else kStatusClean.
  int Status() const;

private:
  CurvesRequest request_;
  ReadingOutput& held_;
  std::function<void(ReadingOutput&)> hand_on_;
  std::set<std::string> wanted_;
  std::set<std::string> found_;
  std::uint64_t written_ = 0;
  bool errors_ = false;
};

} // namespace soil::tool
