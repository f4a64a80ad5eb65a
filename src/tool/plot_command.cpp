// user_soil_file plot: the materials of a file as one SVG picture.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "plot/plot_document.h"
#include "schema/material_field_rows.h"
#include "schema/material_fields.h"
#include "schema/utf8_text.h"
#include "science/rosetta3.h"
#include "sheets/points_table.h"
#include "soilfile/material_curve.h"
#include "soilfile/material_export.h"
#include "soilfile/rosetta_checks.h"
#include "soilfile/soil_file_reader.h"
#include "tool/commands.h"
#include "tool/file_identity.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/output_target.h"
#include "tool/sheet_arguments.h"
#include "tool/soil_input.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// The materials a picture shows at most unless told otherwise: a thousand
// names already cover the triangle many times over, and each material held
// takes some kilobytes.
constexpr std::uint64_t kDefaultMostMaterials = 1000;

struct PlotOptions {
  std::string file;
  std::string out = "-";
  std::vector<std::string> materials;
  std::string points;
  std::string head_unit;         // empty: the header's, or cm
  std::string conductivity_unit; // empty: the header's, or cm/s
  std::string axis_unit;         // empty: that of the table's heads, or cm
  SheetArguments sheet;
  ReadLimits limits;
  bool rosetta = false;
  std::uint64_t most_points = kDefaultMostPoints;
  std::uint64_t most_materials = kDefaultMostMaterials;
};

std::optional<TexturePoint> TextureOf(const Material& material, std::string& problem) {
  auto sand = UsableValue(material, FieldNamed("sand"), &problem);
  auto silt = UsableValue(material, FieldNamed("silt"), &problem);
  auto clay = UsableValue(material, FieldNamed("clay"), &problem);
  if (!sand || !silt || !clay) return std::nullopt;
  double sum = *sand + *silt + *clay;
  if (sum <= 0) {
    problem = "sand, silt and clay are all 0";
    return std::nullopt;
  }
  // Drawn where the three stand in proportion.
  return TexturePoint{100 * *sand / sum, 100 * *silt / sum, 100 * *clay / sum};
}

// The measured points of the table named, by sample name without trailing
// blanks, each sample with the line it starts on; and the unit of the
// table's heads, as its header or --head-unit names it.
struct MeasuredSample {
  std::uint64_t line;
  std::vector<CurvePoint> points;
  bool matched = false;
};
struct Measured {
  std::map<std::string, MeasuredSample> samples;
  const LabUnit* head_unit = nullptr;
};
Measured ReadMeasured(const PlotOptions& options) {
  Measured measured;
  std::map<std::string, MeasuredSample>& samples = measured.samples;
  if (options.points.empty()) return measured;
  SheetOptions sheet = SheetOptionsOf(options.sheet);
  if (!options.head_unit.empty()) sheet.head_unit = &HeadUnitOfName(options.head_unit);
  if (!options.conductivity_unit.empty())
    sheet.conductivity_unit = &LabUnitOf(*ConductivityUnitNamed(options.conductivity_unit));
  // Every bad cell of the table, up to --max-errors (as the file's errors
  // are counted): each told as it comes but the last, which ends the
  // command.
  const std::string shown = ShownName(options.points);
  std::optional<std::string> pending;
  std::uint64_t errors = 0;
  const std::uint64_t most = options.limits.max_errors;
  const auto tell_pending = [&pending] {
    if (pending) WriteErr("user_soil_file: " + *pending + "\n");
    pending.reset();
  };
  const auto sink = [&](const TableMessage& message) {
    if (message.severity != TableSeverity::kError) {
      WriteErr(MessageLine(options.points, message.line, message.column,
                           message.severity == TableSeverity::kWarning ? Severity::kWarning
                                                                       : Severity::kNote,
                           message.text));
      return true;
    }
    tell_pending();
    if (most != 0 && ++errors > most) {
      pending = Place(shown, message.line, 0) +
                ": too many errors; stopping (--max-errors sets the limit)";
      return false;
    }
    pending = Place(shown, message.line, message.column) + ": " + message.text;
    return true;
  };
  auto read = ReadPointsTable(InputStream(options.points), sheet, options.most_points, sink);
  if (const auto* error = std::get_if<CsvError>(&read)) {
    tell_pending();
    throw ToolFailure(Place(shown, error->line, error->column) + ": " + error->message);
  }
  if (pending) throw ToolFailure(*pending);
  const PointsTable& table = std::get<PointsTable>(read);
  WriteErr(IgnoredNote(ShownName(options.points), table.header_line, table.ignored));
  for (const PointSample& sample : table.samples)
    samples.emplace(sample.name, MeasuredSample{sample.line, table.PointsOf(sample)});
  measured.head_unit = table.head_unit;
  return measured;
}

// The points of a material as measured. Without the file's saturated
// conductivity its conductivities are not drawn: the panel is then one of
// K/Ks.
std::vector<PlotPoint> PointsOf(const MeasuredSample& sample, const std::optional<double>& ks,
                                const std::string& ks_problem,
                                const std::function<void(const std::string&)>& note) {
  std::vector<PlotPoint> points;
  bool conductivities = false;
  for (const CurvePoint& measured : sample.points) {
    PlotPoint point{measured.head, measured.theta, std::nullopt};
    if (measured.log10_conductivity) {
      conductivities = true;
      point.conductivity = std::pow(10.0, *measured.log10_conductivity);
    }
    if (point.theta || point.conductivity) points.push_back(point);
  }
  if (conductivities && !ks) note("measured conductivities not drawn: " + ks_problem);
  return points;
}

// Keeps the materials to draw, those of --material or all, up to
// --max-materials; and the names among those of --material and of the
// measured samples that the file holds.
class MaterialCollector final : public SoilFileSink {
public:
  MaterialCollector(const PlotOptions& options, const std::set<std::string>& wanted,
                    const std::map<std::string, MeasuredSample>& measured)
      : options_(options), wanted_(wanted), measured_(measured) {}

  void OnMaterial(const Material& material) override {
    std::string name = MatchedName(material);
    if (wanted_.count(name) != 0 || measured_.count(name) != 0) in_file.insert(name);
    if (!wanted_.empty() && wanted_.count(name) == 0) return;
    if (materials.size() == options_.most_materials && options_.most_materials != 0)
      throw ToolFailure(Place(ShownName(options_.file), material.line, 0) + ": more than " +
                        std::to_string(options_.most_materials) +
                        " materials, more than a picture shows: choose those to draw with "
                        "--material (--max-materials sets the limit)");
    materials.push_back(material);
  }
  void OnDiagnostic(const Diagnostic& /*diagnostic*/) override {}

  std::vector<Material> materials;
  std::set<std::string> in_file;

private:
  const PlotOptions& options_;
  const std::set<std::string>& wanted_;
  const std::map<std::string, MeasuredSample>& measured_;
};

void RunPlot(const PlotOptions& options, ToolRun& run) {
  Measured read = ReadMeasured(options);
  std::map<std::string, MeasuredSample>& measured = read.samples;
  std::set<std::string> wanted(options.materials.begin(), options.materials.end());
  MaterialCollector collector(options, wanted, measured);
  SoilFileReader reader(collector, nullptr, options.limits);
  ReadingOutput held;
  if (ReadSoilInput(options.file, reader, held))
    throw ToolFailure(StopMessage(options.file, reader));
  const std::string shown = ShownName(options.file);

  const std::set<std::string>& in_file = collector.in_file;
  std::vector<PlotMaterial> drawn;
  for (const Material& material : collector.materials) {
    std::string name = MatchedName(material);
    auto note = [&](const std::string& text) {
      WriteErr(MessageLine(shown, material.line, 0, Severity::kNote,
                           ShownMaterialName(name) + ": " + text));
    };
    PlotMaterial plot{name, {}, {}};
    std::string problem;
    plot.curve = RetentionCurveOf(material, &problem);
    if (!plot.curve) note("no curves drawn: " + problem);
    problem.clear();
    plot.texture = TextureOf(material, problem);
    if (!plot.texture) note("no point in the triangle: " + problem);
    std::string ks_problem;
    plot.saturated_conductivity =
        UsableValue(material, FieldNamed("saturated_hydraulic_conductivity"), &ks_problem);
    if (options.rosetta) {
      if (std::optional<Rosetta3Sample> sample = Rosetta3SampleOfMaterial(material)) {
        Rosetta3Estimate estimate = EstimateForSample(*sample);
        plot.estimate = Rosetta3Curve(estimate);
        plot.estimate_conductivity = estimate.value[kRosetta3Log10Ks];
      } else
        note("no Rosetta 3 estimate drawn: sand, silt and clay are not known, in their range "
             "and adding up to 1 within 0.01");
    }
    if (auto sample = measured.find(name); sample != measured.end()) {
      sample->second.matched = true;
      plot.points = PointsOf(sample->second, plot.saturated_conductivity, ks_problem, note);
    }
    if (plot.curve || plot.texture || !plot.points.empty() || plot.estimate)
      drawn.push_back(std::move(plot));
  }
  // Measured samples of no material in the file; those of materials left
  // out by --material are simply not drawn.
  for (const auto& [name, sample] : measured) {
    if (sample.matched || in_file.count(name) != 0) continue;
    WriteErr(MessageLine(options.points, sample.line, 0, Severity::kNote,
                         ShownValue(name) + ": no material of that name in " + shown));
  }
  for (const std::string& name : wanted)
    if (in_file.count(name) == 0)
      throw ToolFailure(shown + ": no material named '" + ShownMaterialName(name) + "'");
  const LabUnit* axis_unit =
      options.axis_unit.empty() ? read.head_unit : &HeadUnitOfName(options.axis_unit);
  WriteWholeFile(options.out, RenderPlot(drawn, axis_unit));
  run.Report(kStatusClean);
}

} // namespace

void AddPlotCommand(CLI::App& app, ToolRun& run) {
  auto options = std::make_shared<PlotOptions>();
  CLI::App* plot = app.add_subcommand(
      "plot", "Draw the water retention and conductivity curves and the texture triangle "
              "of a file's materials as SVG");
  plot->add_option("FILE", options->file, "The user soil file; - reads standard input")->required();
  plot->add_option("--out,-o", options->out,
                   "Where the SVG goes; - (the default) is standard output. A file is "
                   "replaced whole once written (a link: its target); a FIFO or a device is "
                   "written through; a folder, a socket or one of the inputs is refused");
  plot->add_option("--material", options->materials,
                   "Draw only the material of this name (repeatable); all by default");
  plot->add_option("--max-materials", options->most_materials,
                   "Refuse a file of more than N materials to draw (default " +
                       std::to_string(kDefaultMostMaterials) +
                       "; 0: no limit): no picture shows more; --material chooses them")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  plot->add_option("--points", options->points,
                   "Add the measured points of this table (as fit reads it: name, head, theta "
                   "and/or conductivity) to the panels, conductivities as measured (K in cm/s "
                   "where each material drawn has its Ks, else K/Ks); - reads standard input")
      ->type_name("POINTS");
  plot->add_option("--head-unit", options->head_unit,
                   "Unit of the table's heads where its header names none (default: cm)")
      ->type_name("UNIT")
      ->check(CLI::IsMember(HeadUnitChoices()));
  plot->add_option("--conductivity-unit", options->conductivity_unit,
                   "Unit of the table's conductivities where its header names none (default: "
                   "cm/s)")
      ->check(CLI::IsMember(std::vector<std::string>(ConductivityUnitNames().begin(),
                                                     ConductivityUnitNames().end())));
  plot->add_option("--axis-unit", options->axis_unit,
                   "Unit of the head axes, over the same heads (0.1 to 1e7 cm, pF -1 to 7) "
                   "(default: that of the --points table's heads, as its header or "
                   "--head-unit names it, or cm)")
      ->type_name("UNIT")
      ->check(CLI::IsMember(HeadUnitChoices()));
  AddSheetOptions(*plot, options->sheet, SheetKind::kPoints, false);
  AddMaxPointsOption(*plot, options->most_points);
  AddReadLimitOptions(*plot, options->limits);
  plot->add_flag("--rosetta", options->rosetta,
                 "Draw beside each material's curves, dashed in its colour, those of the "
                 "Rosetta 3 estimate for its texture and bulk density; where the two stand "
                 "within a pixel of each other, one curve, named NAME (= its Rosetta 3 "
                 "estimate) in the legend");
  plot->callback([options, &run] {
    if (options->points == "-" && options->file == "-")
      throw ToolFailure("--points -: standard input is already the user soil file");
    if (NamesStandardOutput(options->out)) RequireStandardOutput();
    std::vector<std::string> inputs = {options->file};
    if (!options->points.empty()) inputs.push_back(options->points);
    RefuseOutputOverInput(options->out, inputs);
    RunPlot(*options, run);
  });
}

} // namespace soil::tool
