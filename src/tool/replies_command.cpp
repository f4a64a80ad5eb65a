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
#include "soilfile/lab_values.h"
#include "soilfile/material_replies.h"
#include "tool/commands.h"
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

// The one message of a failed run: GCC's form for a place in a table, the
// option's name for a value from the command line. A message about a cell
// names its column's header where that is not the key.
void ReportGivenError(const GivenError& error, const std::vector<std::string>& tables,
                      const std::vector<std::vector<std::string>>& headers) {
  if (!tables.empty() && error.key != "file") {
    std::string where = Place(ShownName(tables[error.table]), error.line, error.column);
    std::string message = error.message;
    if (error.table < headers.size() && error.column > 0 &&
        error.column <= headers[error.table].size() && !error.key.empty())
      message = AboutColumn(headers[error.table][error.column - 1], error.key, message);
    WriteErr(where + ": error: " + message + "\n");
    return;
  }
  std::string option = error.key.empty() ? "" : OptionName(error.key) + ": ";
  WriteErr("user_soil_file: " + option + error.message + "\n");
}

// The tables, read and joined by name; an error when one cannot be. The
// headers of the tables read are kept for the messages, the notes on their
// ignored columns written.
std::variant<std::vector<GivenMaterial>, GivenError>
ReadTables(const RepliesArguments& args, std::vector<std::vector<std::string>>& headers) {
  SheetOptions options = SheetOptionsOf(args.sheet);
  std::vector<std::vector<GivenMaterial>> tables;
  std::vector<std::string> names;
  std::string notes;
  for (std::size_t t = 0; t < args.from.size(); ++t) {
    auto read = ReadGivenTable(ReadWholeInput(args.from[t]), t, options);
    if (const auto* error = std::get_if<GivenError>(&read)) return *error;
    GivenTable& table = std::get<GivenTable>(read);
    notes += IgnoredNote(ShownName(args.from[t]), table.header_line, table.ignored);
    headers.push_back(std::move(table.header));
    tables.push_back(std::move(table.materials));
    names.push_back(ShownName(args.from[t]));
  }
  WriteErr(notes);
  if (tables.size() == 1) return std::move(tables.front());
  return JoinTables(tables, names, args.allow_missing);
}

int RunReplies(const RepliesArguments& args) {
  std::vector<GivenMaterial> materials;
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (!args.from.empty() && args.options[i]->count() > 0)
      throw ToolFailure("--from and " + args.options[i]->get_name() +
                        ": the materials come from a table or from options, not both");
  if (std::count(args.from.begin(), args.from.end(), "-") > 1)
    throw ToolFailure("--from -: standard input can be read as one table only");
  std::vector<std::vector<std::string>> headers;
  if (!args.from.empty()) {
    auto read = ReadTables(args, headers);
    if (const auto* error = std::get_if<GivenError>(&read)) {
      ReportGivenError(*error, args.from, headers);
      return kStatusFailed;
    }
    materials = std::move(std::get<std::vector<GivenMaterial>>(read));
    auto worked = WorkOutLabValues(materials, args.estimate);
    if (const auto* error = std::get_if<GivenError>(&worked)) {
      ReportGivenError(*error, args.from, headers);
      return kStatusFailed;
    }
    WriteErr(std::get<std::string>(worked));
  } else {
    GivenMaterial material;
    for (std::size_t i = 0; i < kRecordCount; ++i)
      if (args.options[i]->count() > 0) material.values[i] = args.values[i];
    materials.push_back(std::move(material));
  }
  auto stream = BuildReplyStream(materials, {args.file, args.estimate});
  if (const auto* error = std::get_if<GivenError>(&stream)) {
    ReportGivenError(*error, args.from, headers);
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
          "a table of materials as a spreadsheet saves it (CSV, semicolons or tabs): a header "
          "of keys or the names labs give them, with units or not, one row per material ('-' "
          "for standard input); several are joined by the materials' names")
      ->type_name("TABLE");
  command->add_flag("--allow-missing", args->allow_missing,
                    "with several tables, build a material missing from some from those that "
                    "have it");
  command->add_flag("--estimate", args->estimate,
                    "estimate missing values from those given, each line naming its source");
  AddSheetOptions(*command, args->sheet, SheetKind::kMaterials, true);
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
