// user_soil_file fit POINTS: the van Genuchten–Mualem parameters that fit
// measured points of the water retention and conductivity curves, with how
// sure they are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "science/conductivity_limits.h"
#include "sheets/csv_table.h"
#include "tool/commands.h"
#include "tool/fit_run.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/readable_number.h"
#include "tool/sheet_arguments.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

struct FitOptions {
  std::string points;
  std::string head_unit;         // empty: the header's, or cm
  std::string conductivity_unit; // empty: the header's, or cm/s
  SheetArguments sheet;
  std::vector<std::string> fixes;
  std::string conductivity_weight;
  std::string format = "table";
  std::string intervals = "profile";
  std::uint64_t most_points = kDefaultMostPoints;
  std::uint64_t most_errors = kDefaultMostTableErrors;
};

std::vector<std::string> Names(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

void RunFitCommand(const FitOptions& options, ToolRun& run) {
  FitRequest request;
  request.file_name = ShownName(options.points);
  request.sheet = SheetOptionsOf(options.sheet);
  if (!options.head_unit.empty()) request.sheet.head_unit = &HeadUnitOfName(options.head_unit);
  if (!options.conductivity_unit.empty())
    request.sheet.conductivity_unit = &LabUnitOf(*ConductivityUnitNamed(options.conductivity_unit));
  request.format = ReportFormatNamed(options.format);
  request.most_points = options.most_points;
  request.most_errors = options.most_errors;
  request.settings.intervals =
      options.intervals == "wald" ? IntervalMethod::kWald : IntervalMethod::kProfile;
  for (const std::string& fix : options.fixes) {
    std::string warning;
    if (std::optional<std::string> problem = AddHeldValue(fix, request.settings, &warning))
      throw ToolFailure("--fix " + fix + ": " + *problem);
    if (!warning.empty()) {
      std::string line = "user_soil_file: --fix " + fix;
      line += ": warning: " + warning + "\n";
      WriteErr(line);
    }
  }
  if (!options.conductivity_weight.empty()) {
    std::optional<double> weight = ParseCsvNumber(options.conductivity_weight);
    if (!weight || !(*weight > 0))
      throw ToolFailure("--conductivity-weight " + options.conductivity_weight +
                        ": must be a number above 0");
    request.settings.conductivity_weight = weight;
  }
  StreamedReport output;
  run.Report(RunFit(InputStream(options.points), request, output));
}

} // namespace

void AddFitCommand(CLI::App& app, ToolRun& run) {
  CLI::App* fit = app.add_subcommand(
      "fit", "Fit van Genuchten-Mualem curves to measured points: theta_r, theta_s, the "
             "bubbling pressure head (within " +
                 Readable(kLowestBubblingHead) + " to " + Readable(kHighestBubblingHead) +
                 " cm), n and Ks, with standard errors and 95% intervals; a fitted Ks above " +
                 Readable(kHighestSaturatedConductivity) + " cm/s leaves its sample out, one of " +
                 Readable(kHighSaturatedConductivity) +
                 " cm/s or more or extrapolated far from saturation is a warning");
  auto options = std::make_shared<FitOptions>();
  fit->add_option("POINTS", options->points,
                  "Table (CSV, semicolons or tabs) with the columns name, head, and theta "
                  "and/or conductivity, by those keys or the names labs give them, with units "
                  "or not; a measured Ks is the conductivity at head 0 (- for standard input; "
                  "cells and rows of at most 1 MiB, at most 1 MiB of empty lines in a row, "
                  "samples in any order)")
      ->required();
  fit->add_option("--head-unit", options->head_unit,
                  "Unit of the heads where the header names none (default: cm); a header's "
                  "unit must agree")
      ->check(CLI::IsMember(HeadUnitChoices()));
  fit->add_option("--conductivity-unit", options->conductivity_unit,
                  "Unit of the conductivities where the header names none (default: cm/s); a "
                  "header's unit must agree")
      ->check(CLI::IsMember(Names(ConductivityUnitNames())));
  AddSheetOptions(*fit, options->sheet, SheetKind::kPoints, false);
  AddMaxPointsOption(*fit, options->most_points);
  AddMaxTableErrorsOption(*fit, options->most_errors);
  fit->add_option("--fix", options->fixes,
                  "Hold KEY at VALUE, in the file's unit (the bubbling pressure head in cm, "
                  "Ks in cm/s); repeatable")
      ->type_name("KEY=VALUE")
      ->allow_extra_args(false);
  fit->add_option("--conductivity-weight", options->conductivity_weight,
                  "Weight w of the log10 K residuals (default: the ratio of the spreads of "
                  "theta and of log10 K)")
      ->type_name("W");
  fit->add_option("--intervals", options->intervals,
                  "95% intervals: profile (of the sum of squares, the others fitted again at "
                  "each value; within each value's limits) or wald (value +- t * standard "
                  "error: faster, and wrong for fine textures)")
      ->check(CLI::IsMember({"profile", "wald"}))
      ->capture_default_str();
  fit->add_option("--format", options->format, "Output: table, csv (for replies --from) or json")
      ->check(CLI::IsMember({"table", "csv", "json"}))
      ->capture_default_str();
  fit->callback([options, &run] {
    RequireStandardOutput();
    RunFitCommand(*options, run);
  });
}

} // namespace soil::tool
