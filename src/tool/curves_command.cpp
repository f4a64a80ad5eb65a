// user_soil_file curves FILE: each material's water retention and
// conductivity curves as a table of heads, with its field capacities,
// wilting point and available water, for other water-flow models.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "schema/utf8_text.h"
#include "tool/commands.h"
#include "tool/curves_run.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/sheet_arguments.h"
#include "tool/soil_input.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

struct CurvesOptions {
  std::string file;
  std::vector<std::string> materials;
  std::vector<std::string> heads;
  std::string pf_steps;
  std::string head_unit; // empty: pF with --pf-steps, else cm
  std::string format = "table";
  ReadLimits limits;
  CLI::Option* pf_steps_given = nullptr;
};

// The heads of the options, written in `unit`.
std::vector<CurveHead> RequestedHeads(const CurvesOptions& options, const LabUnit& unit) {
  if (!options.heads.empty()) {
    auto heads = HeadsOfTexts(options.heads, unit);
    if (const auto* reason = std::get_if<std::string>(&heads))
      throw ToolFailure("--heads: " + *reason);
    return std::get<std::vector<CurveHead>>(heads);
  }
  if (options.pf_steps_given->count() > 0) {
    auto heads = PfStepHeads(options.pf_steps, unit);
    if (const auto* reason = std::get_if<std::string>(&heads))
      throw ToolFailure("--pf-steps: " + *reason);
    return std::get<std::vector<CurveHead>>(heads);
  }
  return HeadsInCentimetres(kDefaultCurveHeads, unit);
}

void RunCurves(const CurvesOptions& options, ToolRun& run) {
  std::string unit_name = options.head_unit;
  if (unit_name.empty()) unit_name = options.pf_steps_given->count() > 0 ? "pF" : "cm";
  const LabUnit& unit = HeadUnitOfName(unit_name);
  CurvesRequest request;
  request.file_name = options.file;
  request.format = ReportFormatNamed(options.format);
  request.head_unit = &unit;
  request.heads = RequestedHeads(options, unit);
  request.materials = options.materials;

  ReadingOutput held;
  CurvesReport report(std::move(request), held, HandOn);
  SoilFileReader reader(report, nullptr, options.limits);
  // As list and export: what was written before a stop stays.
  if (ReadSoilInput(options.file, reader, held))
    throw ToolFailure(StopMessage(options.file, reader));
  report.End();
  WriteOut(held.out);
  std::vector<std::string> missing = report.MissingNames();
  if (!missing.empty())
    throw ToolFailure(ShownName(options.file) + ": no material named '" +
                      ShownMaterialName(std::string_view(missing.front())) + "'");
  run.Report(report.Status());
}

} // namespace

void AddCurvesCommand(CLI::App& app, ToolRun& run) {
  auto options = std::make_shared<CurvesOptions>();
  CLI::App* curves = app.add_subcommand(
      "curves", "Write each material's water content theta (cm3/cm3), effective saturation se "
                "and conductivity k (cm/s) at a list of suction heads, with its field "
                "capacities fc_100 and fc_330, wilting point pwp and available water aw_100 and "
                "aw_330 (cm3/cm3)");
  curves->add_option("FILE", options->file, "a user soil file; - is standard input")->required();
  curves
      ->add_option("--material", options->materials,
                   "Only the material of this name (repeatable); all by default")
      ->type_name("NAME")
      ->allow_extra_args(false);
  CLI::Option* heads =
      curves
          ->add_option("--heads", options->heads,
                       "The suction heads, separated by commas, in the unit of --head-unit "
                       "(default: 0,10,33,100,330,1000,3300,10000,15000 cm)")
          ->type_name("LIST")
          ->delimiter(',')
          ->allow_extra_args(false);
  options->pf_steps_given =
      curves
          ->add_option("--pf-steps", options->pf_steps,
                       "Instead of --heads: head 0, then pF 0 to 4.2 in steps of STEP (a "
                       "multiple of 0.001), written in pF unless --head-unit says otherwise")
          ->type_name("STEP")
          ->excludes(heads);
  curves
      ->add_option("--head-unit", options->head_unit,
                   "Unit of --heads and of the heads written (default: cm); in pF a head of 0 "
                   "has no value")
      ->type_name("UNIT")
      ->check(CLI::IsMember(HeadUnitChoices()));
  curves
      ->add_option("--format", options->format,
                   "Output: table (six significant digits), csv (name,head,theta,se,k and the "
                   "material's values, a row per material and head; RFC 4180, CR LF line ends) "
                   "or json; csv and json numbers at the shortest digits that read back the "
                   "same")
      ->check(CLI::IsMember({"table", "csv", "json"}))
      ->capture_default_str();
  AddReadLimitOptions(*curves, options->limits);
  curves->callback([options, &run] { RunCurves(*options, run); });
}

} // namespace soil::tool
