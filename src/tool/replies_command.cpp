// user_soil_file replies: the replies that make make_user_soil_file build
// a file of the materials given, from options for one material or from a
// table, with estimates of what is missing when asked.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "soilfile/given_material.h"
#include "soilfile/joined_tables.h"
#include "soilfile/material_replies.h"
#include "tool/commands.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

struct RepliesArguments {
  std::string file;
  std::vector<std::string> from;
  bool allow_missing = false;
  bool estimate = false;
  std::string estimator = "rosetta3";
  bool with_sd = false;
  std::array<std::string, kRecordCount> values;
  std::array<CLI::Option*, kRecordCount> options{};
};

// "--bulk-density" for bulk_density.
std::string OptionName(std::string_view key) {
  std::string name = "--";
  for (char c : key)
    name += c == '_' ? '-' : c;
  return name;
}

// The one message of a failed run: GCC's form for a place in a table, the
// option's name for a value from the command line.
void ReportGivenError(const GivenError& error, const std::vector<std::string>& tables) {
  if (!tables.empty() && error.key != "file") {
    std::string where = Place(ShownName(tables[error.table]), error.line, error.column);
    WriteErr(where + ": error: " + error.message + "\n");
    return;
  }
  std::string option = error.key.empty() ? "" : OptionName(error.key) + ": ";
  WriteErr("user_soil_file: " + option + error.message + "\n");
}

// The tables, read and joined by name; an error when one cannot be.
std::variant<std::vector<GivenMaterial>, GivenError> ReadTables(const RepliesArguments& args) {
  std::vector<std::vector<GivenMaterial>> tables;
  std::vector<std::string> names;
  for (std::size_t t = 0; t < args.from.size(); ++t) {
    auto read = ReadGivenMaterials(ReadWholeInput(args.from[t]), t);
    if (const auto* error = std::get_if<GivenError>(&read)) return *error;
    tables.push_back(std::move(std::get<std::vector<GivenMaterial>>(read)));
    names.push_back(ShownName(args.from[t]));
  }
  if (tables.size() == 1) return std::move(tables.front());
  return JoinTables(tables, names, args.allow_missing);
}

int RunReplies(const RepliesArguments& args) {
  if (!args.estimate && (args.with_sd || args.estimator != "rosetta3"))
    throw ToolFailure(std::string(args.with_sd ? "--with-sd" : "--estimator") +
                      ": only with --estimate");
  if (args.with_sd && args.estimator == "class-averages")
    throw ToolFailure("--with-sd: the class averages have no standard deviations");
  std::vector<GivenMaterial> materials;
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (!args.from.empty() && args.options[i]->count() > 0)
      throw ToolFailure("--from and " + args.options[i]->get_name() +
                        ": the materials come from a table or from options, not both");
  if (std::count(args.from.begin(), args.from.end(), "-") > 1)
    throw ToolFailure("--from -: standard input can be read as one table only");
  if (!args.from.empty()) {
    auto read = ReadTables(args);
    if (const auto* error = std::get_if<GivenError>(&read)) {
      ReportGivenError(*error, args.from);
      return kStatusFailed;
    }
    materials = std::move(std::get<std::vector<GivenMaterial>>(read));
  } else {
    GivenMaterial material;
    for (std::size_t i = 0; i < kRecordCount; ++i)
      if (args.options[i]->count() > 0) material.values[i] = args.values[i];
    materials.push_back(std::move(material));
  }
  ReplyOptions options{args.file, args.estimate, {}};
  options.estimates.estimator = args.estimator == "class-averages"
                                    ? HydraulicEstimator::kClassAverages
                                    : HydraulicEstimator::kRosetta3;
  options.estimates.with_sd = args.with_sd;
  auto stream = BuildReplyStream(materials, options);
  if (const auto* error = std::get_if<GivenError>(&stream)) {
    ReportGivenError(*error, args.from);
    return kStatusFailed;
  }
  // Only a whole stream is written: never half of one that would build
  // half a file.
  WriteOut(std::get<std::string>(stream));
  return kStatusClean;
}

} // namespace

void AddRepliesCommand(CLI::App& app, ToolRun& run) {
  auto args = std::make_shared<RepliesArguments>();
  CLI::App* command = app.add_subcommand(
      "replies", "Write the replies that make make_user_soil_file build a file of the materials "
                 "given, from options for one material or from tables (--from)");
  command->add_option("--file", args->file, "the user soil file the replies build or extend")
      ->type_name("NAME")
      ->required();
  command
      ->add_option(
          "--from", args->from,
          "a CSV table of materials: a header of material keys, one row per material ('-' for "
          "standard input); several are joined by the materials' names")
      ->type_name("TABLE");
  command->add_flag("--allow-missing", args->allow_missing,
                    "with several tables, build a material missing from some from those that "
                    "have it");
  command->add_flag("--estimate", args->estimate,
                    "estimate missing values from those given, each line naming its source; the "
                    "hydraulic parameters from the Rosetta 3 networks (Zhang and Schaap 2017) when "
                    "sand, silt and clay are given");
  command
      ->add_option("--estimator", args->estimator,
                   "where --estimate takes the hydraulic parameters from: rosetta3, or "
                   "class-averages (Carsel and Parrish 1988)")
      ->check(CLI::IsMember({"rosetta3", "class-averages"}))
      ->capture_default_str();
  command->add_flag("--with-sd", args->with_sd,
                    "with --estimate, the Rosetta 3 standard deviation of each hydraulic "
                    "estimate in its comment");
  for (const MaterialField& field : MaterialFields()) {
    auto slot = static_cast<std::size_t>(field.record - 1);
    std::string help = "the material's " + std::string(field.key);
    if (!field.unit.empty()) help += " (" + std::string(field.unit) + ")";
    args->options[slot] = command->add_option(OptionName(field.key), args->values[slot], help)
                              ->type_name(field.kind() == ValueKind::kText ? "NAME" : "VALUE");
  }
  command->callback([args, &run] { run.Report(RunReplies(*args)); });
}

} // namespace soil::tool
