// user_soil_file estimate TABLE: the van Genuchten parameters and Ks of
// each sample of a lab table, from the Rosetta 3 networks with their
// spread, or from the class averages of the texture.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "tool/commands.h"
#include "tool/estimate_run.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/sheet_arguments.h"
#include "tool/table_problems.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

struct EstimateOptions {
  std::string table;
  std::string format = "table";
  std::string estimator = "rosetta3";
  std::string rosetta_mean = "geometric";
  int model = 0;
  bool short_names = false;
  SheetArguments sheet;
  std::uint64_t most_errors = kDefaultMostTableErrors;
};

void RunEstimateCommand(const EstimateOptions& options, ToolRun& run) {
  EstimateRequest request;
  request.file_name = ShownName(options.table);
  request.sheet = SheetOptionsOf(options.sheet);
  request.estimator = EstimatorNamed(options.estimator);
  if (options.model != 0) request.model = options.model;
  request.mean = Rosetta3MeanNamed(options.rosetta_mean);
  request.format = ReportFormatNamed(options.format);
  request.long_names = options.short_names;
  request.most_errors = options.most_errors;
  // Held back until the whole table is read: a problem in its last row
  // leaves nothing on standard output.
  HeldBackReport output;
  run.Report(RunEstimate(InputStream(options.table), request, output));
}

} // namespace

void AddEstimateCommand(CLI::App& app, ToolRun& run) {
  CLI::App* estimate = app.add_subcommand(
      "estimate", "Estimate theta_r, theta_s, the bubbling pressure head, n and Ks of each sample "
                  "of a lab table, with the networks' standard deviations and 95% ranges and "
                  "each model's published prediction error (Rosetta 3)");
  auto options = std::make_shared<EstimateOptions>();
  estimate
      ->add_option("TABLE", options->table,
                   "a lab sheet, read as replies --from reads it, with the columns name, sand, "
                   "silt, clay (fractions of 1, or percent with --percent or a unit) and "
                   "optionally bulk_density (g/cm3), theta_33 and theta_1500 (cm3/cm3), and "
                   "porosity, solids_fraction or intrinsic_density, which with the bulk density "
                   "give the porosity that holds the water contents; other columns are passed "
                   "over (- for standard input)")
      ->required();
  estimate
      ->add_option("--format", options->format, "Output: table, csv (for replies --from) or json")
      ->check(CLI::IsMember({"table", "csv", "json"}))
      ->capture_default_str();
  AddEstimatorOption(*estimate, options->estimator,
                     "rosetta3 (Zhang and Schaap 2017), or class-averages (Carsel and Parrish "
                     "1988, means only)");
  estimate
      ->add_option("--model", options->model,
                   "Rosetta 3 model: 2 (texture), 3 (and bulk density), 4 (and theta_33), 5 (and "
                   "theta_1500); default the one with the most valid inputs")
      ->check(CLI::Range(2, 5));
  estimate->add_flag("--short-names", options->short_names,
                     "keep lab IDs longer than a name as they are, for replies --short-names to "
                     "name once the tables are joined by them");
  AddRosettaMeanOption(*estimate, options->rosetta_mean);
  AddSheetOptions(*estimate, options->sheet, SheetKind::kMaterials, true);
  AddMaxTableErrorsOption(*estimate, options->most_errors);
  estimate->callback([options, &run] {
    RequireStandardOutput();
    if (options->model != 0 &&
        EstimatorNamed(options->estimator) == HydraulicEstimator::kClassAverages)
      throw ToolFailure("--model is for the Rosetta 3 estimator only");
    if (Rosetta3MeanNamed(options->rosetta_mean) != Rosetta3Mean::kGeometric &&
        EstimatorNamed(options->estimator) == HydraulicEstimator::kClassAverages)
      throw ToolFailure("--rosetta-mean is for the Rosetta 3 estimator only");
    RunEstimateCommand(*options, run);
  });
}

} // namespace soil::tool
