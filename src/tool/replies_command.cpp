// user_soil_file replies: the replies that make make_user_soil_file build
// a file of the materials given, from options for one material or from a
// table, with estimates of what is missing when asked.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "schema/material_field_rows.h"
#include "schema/name_cell.h"
#include "schema/name_set.h"
#include "schema/utf8_text.h"
#include "science/lab_inputs.h"
#include "sheets/given_material.h"
#include "sheets/joined_tables.h"
#include "sheets/material_replies.h"
#include "tool/commands.h"
#include "tool/held_back_output.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/sheet_arguments.h"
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
  std::string rosetta_mean = "geometric";
  std::string om_factor;
  SheetArguments sheet;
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

// The headers of the tables read, for the messages about their cells, and
// the notes on the columns they ignore, written once all is made.
struct TableHeaders {
  std::vector<std::vector<std::string>> headers;
  std::string notes;
};

// The one message of a failed run: GCC's form for a place in a table, the
// option's name for a value from the command line. A message about a cell
// names its column's header where that is not the key.
void ReportGivenError(const GivenError& error, const std::vector<std::string>& tables,
                      const TableHeaders& headers) {
  if (!tables.empty() && error.key != "file") {
    std::string message = error.message;
    const auto& header = headers.headers;
    if (error.table < header.size() && error.column > 0 &&
        error.column <= header[error.table].size() && !error.key.empty())
      message = AboutColumn(header[error.table][error.column - 1], error.key, message);
    WriteErr(MessageLine(tables[error.table], error.line, error.column, Severity::kError, message));
    return;
  }
  std::string option = error.key.empty() ? "" : OptionName(error.key) + ": ";
  WriteErr("user_soil_file: " + option + error.message + "\n");
}

// Reads the header of a table, keeps it for the messages and notes the
// columns it ignores.
std::optional<GivenError> ReadHeader(GivenTableReader& reader, const std::string& from,
                                     TableHeaders& headers) {
  if (auto error = reader.ReadHeader()) return error;
  headers.headers.push_back(reader.header());
  headers.notes += IgnoredNote(ShownName(from), reader.header_line(), reader.ignored());
  return std::nullopt;
}

std::optional<NameText> HeldName(const GivenMaterial& material) {
  const std::optional<std::string>& name = material[FieldNamed("name")];
  if (!name) return std::nullopt;
  return HeldNameText(*name);
}

// The replies of one table, a row at a time: only the names seen are kept.
std::optional<GivenError> AddTable(const std::string& from, const SheetOptions& options,
                                   ReplyStreamBuilder& builder, HeldBackOutput& held,
                                   TableHeaders& headers) {
  GivenTableReader reader(InputStream(from), 0, options);
  if (auto error = ReadHeader(reader, from, headers)) return error;
  NameIndex names;
  GivenMaterial material;
  while (reader.Next(material)) {
    if (std::optional<NameText> name = HeldName(material)) {
      if (std::optional<std::uint64_t> first = names.Insert(*name, material.line)) {
        const MaterialField& field = FieldNamed("name");
        return GivenError{material.line, material.column(field), "name",
                          NameTwiceMessage(*material[field], ShownName(from), *first)};
      }
    }
    auto lines = builder.Add(material);
    if (const auto* error = std::get_if<GivenError>(&lines)) return *error;
    held.Hold(std::get<std::string>(lines));
  }
  return reader.error();
}

// The tables, read and joined by name, each material held packed; an
// error when one cannot be.
std::optional<GivenError> ReadTables(const RepliesArguments& args, const SheetOptions& options,
                                     TableJoin& join, TableHeaders& headers) {
  for (std::size_t t = 0; t < args.from.size(); ++t) {
    GivenTableReader reader(InputStream(args.from[t]), t, options);
    if (auto error = ReadHeader(reader, args.from[t], headers)) return *error;
    GivenMaterial material;
    while (reader.Next(material))
      if (auto error = join.Add(material)) return *error;
    if (reader.error()) return *reader.error();
  }
  return join.Finish();
}

// The replies of the materials, held back until all are made.
std::optional<GivenError> MakeReplies(const RepliesArguments& args, HeldBackOutput& held,
                                      TableHeaders& headers) {
  const SheetOptions options = SheetOptionsOf(args.sheet);
  ReplyOptions reply_options{args.file, args.estimate, {}};
  reply_options.estimates.estimator = EstimatorNamed(args.estimator);
  reply_options.estimates.with_sd = args.with_sd;
  reply_options.estimates.rosetta_mean = Rosetta3MeanNamed(args.rosetta_mean);
  if (!args.om_factor.empty())
    reply_options.organic_factor = *OrganicMatterFactorOf(args.om_factor);
  ReplyStreamBuilder builder(std::move(reply_options));
  auto begin = builder.Begin();
  if (const auto* error = std::get_if<GivenError>(&begin)) return *error;
  held.Hold(std::get<std::string>(begin));
  auto add = [&](const GivenMaterial& material) -> std::optional<GivenError> {
    auto lines = builder.Add(material);
    if (const auto* error = std::get_if<GivenError>(&lines)) return *error;
    held.Hold(std::get<std::string>(lines));
    return std::nullopt;
  };
  if (args.from.empty()) {
    GivenMaterial material;
    for (std::size_t i = 0; i < kRecordCount; ++i)
      if (args.options[i]->count() > 0) material.values[i] = args.values[i];
    if (auto error = add(material)) return error;
  } else if (args.from.size() == 1) {
    if (auto error = AddTable(args.from.front(), options, builder, held, headers)) return error;
  } else {
    std::vector<std::string> names;
    for (const std::string& from : args.from)
      names.push_back(ShownName(from));
    TableJoin join(names, args.allow_missing);
    if (auto error = ReadTables(args, options, join, headers)) return error;
    for (std::size_t i = 0; i < join.size(); ++i)
      if (auto error = add(join[i])) return error;
  }
  auto end = builder.End();
  if (const auto* error = std::get_if<GivenError>(&end)) return *error;
  held.Hold(std::get<std::string>(end));
  WriteErr(headers.notes + builder.Notes());
  return std::nullopt;
}

int RunReplies(const RepliesArguments& args) {
  const bool arithmetic = Rosetta3MeanNamed(args.rosetta_mean) != Rosetta3Mean::kGeometric;
  if (!args.estimate) {
    const std::pair<bool, std::string_view> needing[] = {
        {args.with_sd, "--with-sd"},
        {args.estimator != "rosetta3", "--estimator"},
        {arithmetic, "--rosetta-mean"},
        {!args.om_factor.empty(), "--om-factor"},
    };
    for (const auto& [given, option] : needing)
      if (given) throw ToolFailure(std::string(option) + ": only with --estimate");
  }
  const bool class_averages = EstimatorNamed(args.estimator) == HydraulicEstimator::kClassAverages;
  if (args.with_sd && class_averages)
    throw ToolFailure("--with-sd: the class averages have no standard deviations");
  if (arithmetic && class_averages)
    throw ToolFailure("--rosetta-mean: the class averages are no mean over networks");
  if (!args.om_factor.empty() && !OrganicMatterFactorOf(args.om_factor))
    throw ToolFailure("--om-factor " + QuotedValue(args.om_factor) +
                      ": not a factor from 1.4 to 2.5, the range Pribyl (2010) gives");
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (!args.from.empty() && args.options[i]->count() > 0)
      throw ToolFailure("--from and " + args.options[i]->get_name() +
                        ": the materials come from a table or from options, not both");
  if (std::count(args.from.begin(), args.from.end(), "-") > 1)
    throw ToolFailure("--from -: standard input can be read as one table only");
  // Only a whole stream is written: never half of one that would build
  // half a file. A table of any length is held back in a temporary file.
  HeldBackOutput held;
  TableHeaders headers;
  if (auto error = MakeReplies(args, held, headers)) {
    ReportGivenError(*error, args.from, headers);
    return kStatusFailed;
  }
  held.Release();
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
          "a table of materials as a spreadsheet saves it (CSV, semicolons or tabs): a header "
          "of keys or the names labs give them, with units or not, one row per material ('-' "
          "for standard input), cells and rows of at most 1 MiB, at most 1 MiB of empty lines "
          "in a row, trailing blanks of a name not counted; several are joined by the materials' "
          "names")
      ->type_name("TABLE");
  command->add_flag("--allow-missing", args->allow_missing,
                    "with several tables, build a material missing from some from those that "
                    "have it");
  command->add_flag("--estimate", args->estimate,
                    "estimate missing values from those given, each line naming its source; the "
                    "hydraulic parameters from the Rosetta 3 networks (Zhang and Schaap 2017) when "
                    "sand, silt and clay are given; the specific heat from the quartz content and "
                    "the organic fraction (de Vries 1963), the percent passing #200 from the "
                    "texture (or a very_fine_sand column), the albedo from a munsell_dry column "
                    "(Post et al. 2000), the emissivity a default of 0.96 for bare soil; a value "
                    "outside an estimator's domain is refused");
  AddEstimatorOption(*command, args->estimator,
                     "where --estimate takes the hydraulic parameters from: rosetta3, or "
                     "class-averages (Carsel and Parrish 1988)");
  command->add_flag("--with-sd", args->with_sd,
                    "with --estimate, the Rosetta 3 standard deviation of each hydraulic "
                    "estimate in its comment");
  AddRosettaMeanOption(*command, args->rosetta_mean);
  command
      ->add_option("--om-factor", args->om_factor,
                   "with --estimate, the ratio of organic matter to organic carbon that gives "
                   "each from the other: 1.724 (van Bemmelen) by default; 2 after Pribyl (2010), "
                   "who finds it nearer the truth in most soils; from 1.4 to 2.5")
      ->type_name("FACTOR");
  AddSheetOptions(*command, args->sheet, SheetKind::kMaterials, true);
  for (const MaterialField& field : MaterialFields()) {
    auto slot = field.slot();
    std::string help = "the material's " + std::string(field.key);
    if (!field.unit.empty()) help += " (" + std::string(field.unit) + ")";
    args->options[slot] = command->add_option(OptionName(field.key), args->values[slot], help)
                              ->type_name(field.kind() == ValueKind::kText ? "NAME" : "VALUE");
  }
  command->callback([args, &run] {
    RequireStandardOutput();
    run.Report(RunReplies(*args));
  });
}

} // namespace soil::tool
