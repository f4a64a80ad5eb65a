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
#include "sheets/given_material.h"
#include "sheets/joined_tables.h"
#include "sheets/material_replies.h"
#include "tool/commands.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/report_output.h"
#include "tool/sheet_arguments.h"
#include "tool/table_problems.h"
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
  SheetArguments sheet;
  std::uint64_t most_errors = kDefaultMostTableErrors;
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

// The message of a refusal: GCC's form for a place in a table, the
// option's name for a value from the command line. A message about a cell
// names its column's header where that is not the key.
std::string GivenErrorLine(const GivenError& error, const std::vector<std::string>& tables,
                           const TableHeaders& headers) {
  if (!tables.empty() && error.key != "file") {
    std::string message = error.message;
    const auto& header = headers.headers;
    if (error.table < header.size() && error.column > 0 &&
        error.column <= header[error.table].size() && !error.key.empty())
      message = AboutColumn(header[error.table][error.column - 1], error.key, message);
    return MessageLine(tables[error.table], error.line, error.column, Severity::kError, message);
  }
  std::string option = error.key.empty() ? "" : OptionName(error.key) + ": ";
  return "user_soil_file: " + option + error.message + "\n";
}

// Tells the refusals of a run, each as GivenErrorLine makes it; whether to
// read on.
class Refusals {
public:
  Refusals(const std::vector<std::string>& tables, const TableHeaders& headers,
           TableProblems& problems)
      : tables_(tables), headers_(headers), problems_(problems) {}

  bool operator()(const GivenError& error) const {
    const std::string name = error.table < tables_.size() ? tables_[error.table] : std::string();
    return problems_.ErrorLine(GivenErrorLine(error, tables_, headers_), name, error.line);
  }

private:
  const std::vector<std::string>& tables_;
  const TableHeaders& headers_;
  TableProblems& problems_;
};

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
// Every refusal is told, up to the limit.
void AddTable(const std::string& from, const SheetOptions& options, ReplyStreamBuilder& builder,
              ReportOutput& output, TableHeaders& headers, TableProblems& problems,
              const Refusals& refuse) {
  GivenTableReader reader(InputStream(from), 0, options, problems.SinkFor(from));
  if (auto error = ReadHeader(reader, from, headers)) {
    refuse(*error);
    return;
  }
  NameIndex names;
  GivenMaterial material;
  while (reader.Next(material)) {
    if (std::optional<NameText> name = HeldName(material)) {
      if (std::optional<std::uint64_t> first = names.Insert(*name, material.line)) {
        const MaterialField& field = FieldNamed("name");
        if (!refuse({material.line, material.column(field), "name",
                     NameTwiceMessage(*material[field], ShownName(from), *first)}))
          return;
        continue;
      }
    }
    auto lines = builder.Add(material);
    if (const auto* error = std::get_if<GivenError>(&lines)) {
      if (!refuse(*error)) return;
      continue;
    }
    output.Out(std::get<std::string>(lines));
  }
  if (reader.error()) refuse(*reader.error());
}

// The tables, read and joined by name, each material held packed; false
// when the reading stopped.
bool ReadTables(const RepliesArguments& args, const SheetOptions& options, TableJoin& join,
                TableHeaders& headers, TableProblems& problems, const Refusals& refuse) {
  // A material refused by the join is missing from its table: its
  // refusal is told, not its absence as well.
  bool all_joined = true;
  for (std::size_t t = 0; t < args.from.size(); ++t) {
    GivenTableReader reader(InputStream(args.from[t]), t, options, problems.SinkFor(args.from[t]));
    if (auto error = ReadHeader(reader, args.from[t], headers)) {
      refuse(*error);
      return false;
    }
    GivenMaterial material;
    while (reader.Next(material)) {
      if (auto error = join.Add(material)) {
        all_joined = false;
        if (!refuse(*error)) return false;
      }
    }
    if (reader.error()) {
      refuse(*reader.error());
      return false;
    }
    if (reader.stopped()) return false;
  }
  if (!all_joined || problems.errors() > 0) return false;
  if (auto error = join.Finish()) {
    refuse(*error);
    return false;
  }
  return true;
}

// The material of the options, each value read as a cell of a table's
// column without a unit is (--percent too), its notes and warnings told.
std::optional<GivenError> MaterialOfOptions(const RepliesArguments& args,
                                            const SheetOptions& options, ReportOutput& output,
                                            GivenMaterial& material) {
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    if (args.options[i]->count() == 0) continue;
    const MaterialField& field = MaterialFields()[i];
    OptionReading reading = ReadOptionValue(field.key, args.values[i], options);
    if (reading.refusal) return GivenError{0, 0, std::string(field.key), *reading.refusal};
    if (reading.notice)
      output.Err("user_soil_file: " + OptionName(field.key) + ": " +
                 (reading.notice->severity == TableSeverity::kWarning ? "warning: " : "note: ") +
                 reading.notice->text + "\n");
    material.values[i] = std::move(reading.held);
  }
  return std::nullopt;
}

// The replies of the materials, handed to `output` as they are made.
void MakeReplies(const RepliesArguments& args, ReportOutput& output, TableHeaders& headers,
                 TableProblems& problems) {
  const SheetOptions options = SheetOptionsOf(args.sheet);
  const Refusals refuse(args.from, headers, problems);
  ReplyOptions reply_options{args.file, args.estimate, {}};
  reply_options.estimates.estimator = EstimatorNamed(args.estimator);
  reply_options.estimates.with_sd = args.with_sd;
  ReplyStreamBuilder builder(std::move(reply_options));
  auto begin = builder.Begin();
  if (const auto* error = std::get_if<GivenError>(&begin)) {
    refuse(*error);
    return;
  }
  output.Out(std::get<std::string>(begin));
  auto add = [&](const GivenMaterial& material) {
    auto lines = builder.Add(material);
    if (const auto* error = std::get_if<GivenError>(&lines)) return refuse(*error);
    output.Out(std::get<std::string>(lines));
    return true;
  };
  if (args.from.empty()) {
    GivenMaterial material;
    if (auto error = MaterialOfOptions(args, options, output, material)) {
      refuse(*error);
      return;
    }
    if (!add(material)) return;
  } else if (args.from.size() == 1) {
    AddTable(args.from.front(), options, builder, output, headers, problems, refuse);
  } else {
    std::vector<std::string> names;
    for (const std::string& from : args.from)
      names.push_back(ShownName(from));
    TableJoin join(names, args.allow_missing);
    if (!ReadTables(args, options, join, headers, problems, refuse)) return;
    for (std::size_t i = 0; i < join.size(); ++i)
      if (!add(join[i])) return;
  }
  if (problems.errors() > 0) return;
  auto end = builder.End();
  if (const auto* error = std::get_if<GivenError>(&end)) {
    refuse(*error);
    return;
  }
  output.Out(std::get<std::string>(end));
  output.Err(headers.notes + builder.Notes());
}

int RunReplies(const RepliesArguments& args) {
  if (!args.estimate && (args.with_sd || args.estimator != "rosetta3"))
    throw ToolFailure(std::string(args.with_sd ? "--with-sd" : "--estimator") +
                      ": only with --estimate");
  if (args.with_sd && EstimatorNamed(args.estimator) == HydraulicEstimator::kClassAverages)
    throw ToolFailure("--with-sd: the class averages have no standard deviations");
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (!args.from.empty() && args.options[i]->count() > 0)
      throw ToolFailure("--from and " + args.options[i]->get_name() +
                        ": the materials come from a table or from options, not both");
  if (std::count(args.from.begin(), args.from.end(), "-") > 1)
    throw ToolFailure("--from -: standard input can be read as one table only");
  // Only a whole stream is written: never half of one that would build
  // half a file. A table of any length is held back in a temporary file,
  // its notes and warnings too; a refusal drops them all.
  HeldBackReport output;
  TableProblems problems(args.most_errors, output);
  TableHeaders headers;
  MakeReplies(args, output, headers, problems);
  if (problems.errors() > 0) return kStatusFailed;
  output.Finish();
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
                    "sand, silt and clay are given; a value outside an estimator's domain is "
                    "refused");
  AddEstimatorOption(*command, args->estimator,
                     "where --estimate takes the hydraulic parameters from: rosetta3, or "
                     "class-averages (Carsel and Parrish 1988)");
  command->add_flag("--with-sd", args->with_sd,
                    "with --estimate, the Rosetta 3 standard deviation of each hydraulic "
                    "estimate in its comment");
  AddSheetOptions(*command, args->sheet, SheetKind::kMaterials, true);
  AddMaxTableErrorsOption(*command, args->most_errors);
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
