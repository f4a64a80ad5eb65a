// user_soil_file replies: the replies that make make_user_soil_file build
// a file of the materials given, from options for one material or from a
// table, with estimates of what is missing when asked.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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
#include "sheets/reply_text.h"
#include "sheets/short_names.h"
#include "tool/commands.h"
#include "tool/file_identity.h"
#include "tool/held_back_output.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/output_target.h"
#include "tool/report_output.h"
#include "tool/sheet_arguments.h"
#include "tool/short_named_replies.h"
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
  bool short_names = false;
  std::string names_out;
  std::string rosetta_mean = "geometric";
  std::string om_factor;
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

// A material's replies made (or held, with --short-names); false where the
// reading stops.
using AddMaterial = std::function<bool(const GivenMaterial&)>;

// The most materials of one table that --short-names names: their places
// among those held back are 32 bits in the index of their IDs.
constexpr std::size_t kMostShortNamed = 0xFFFFFFFFU;

// The replies of one table, a row at a time: only the names seen are kept,
// and with --short-names the hashes of the IDs longer than a name. Every
// refusal is told, up to the limit.
void AddTable(const std::string& from, const SheetOptions& options, const AddMaterial& add,
              ShortNamedReplies* short_named, TableHeaders& headers, TableProblems& problems,
              const Refusals& refuse) {
  GivenTableReader reader(InputStream(from), 0, options, problems.SinkFor(from));
  if (auto error = ReadHeader(reader, from, headers)) {
    refuse(*error);
    return;
  }
  const MaterialField& field = FieldNamed("name");
  NameIndex names;
  IdIndex ids;
  GivenMaterial material;
  while (reader.Next(material)) {
    if (const std::optional<std::string>& name = material[field]) {
      const auto refused = [&](std::string message) {
        return refuse({material.line, material.column(field), "name", std::move(message)});
      };
      if (auto why = short_named != nullptr ? ShortNameRefusal(*name) : TableNameRefusal(*name)) {
        if (!refused(*why)) return;
        continue;
      }
      std::optional<std::uint64_t> first;
      if (short_named == nullptr || IsOwnName(*name)) {
        first = names.Insert(*HeldNameText(*name), material.line);
      } else {
        // By the place of the material among those held back.
        auto same = [&](std::uint32_t at) {
          first = short_named->LineIfSame(at, *name);
          return first.has_value();
        };
        if (!ids.Find(*name, same)) {
          if (short_named->size() >= kMostShortNamed) {
            refused("more than " + std::to_string(kMostShortNamed) +
                    " materials of one table: too many for --short-names");
            return;
          }
          ids.Add(*name, static_cast<std::uint32_t>(short_named->size() + 1));
        }
      }
      if (first) {
        if (!refused(NameTwiceMessage(*name, ShownName(from), *first))) return;
        continue;
      }
    }
    if (!add(material)) return;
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

// The replies of the materials, handed to `output` as they are made, and
// with --names-out the IDs' names into `mapping`.
void MakeReplies(const RepliesArguments& args, ReportOutput& output, HeldBackOutput& mapping,
                 TableHeaders& headers, TableProblems& problems) {
  const SheetOptions options = SheetOptionsOf(args.sheet);
  const Refusals refuse(args.from, headers, problems);
  ReplyOptions reply_options{args.file, args.estimate, {}};
  reply_options.estimates.estimator = EstimatorNamed(args.estimator);
  reply_options.estimates.with_sd = args.with_sd;
  reply_options.estimates.rosetta_mean = Rosetta3MeanNamed(args.rosetta_mean);
  if (!args.om_factor.empty())
    reply_options.organic_factor = *OrganicMatterFactorOf(args.om_factor);
  ReplyStreamBuilder builder(std::move(reply_options));
  auto begin = builder.Begin();
  if (const auto* error = std::get_if<GivenError>(&begin)) {
    refuse(*error);
    return;
  }
  output.Out(std::get<std::string>(begin));
  std::optional<ShortNamedReplies> short_named;
  if (args.short_names) short_named.emplace(builder);
  const AddMaterial add = [&](const GivenMaterial& material) {
    if (short_named) {
      if (auto error = short_named->Add(material)) return refuse(*error);
      return true;
    }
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
    AddTable(args.from.front(), options, add, short_named ? &*short_named : nullptr, headers,
             problems, refuse);
  } else {
    std::vector<std::string> names;
    for (const std::string& from : args.from)
      names.push_back(ShownName(from));
    TableJoin join(names, args.allow_missing, args.short_names);
    if (!ReadTables(args, options, join, headers, problems, refuse)) return;
    for (std::size_t i = 0; i < join.size(); ++i) {
      GivenMaterial material = join[i];
      if (!add(material)) return;
      for (const JoinNote& note : join.SetAsideNotes(material))
        output.Err(MessageLine(args.from[note.table], note.line, note.column, Severity::kNote,
                               note.message));
    }
  }
  if (problems.errors() > 0) return;
  if (short_named) {
    if (auto error = short_named->Name(output, args.names_out.empty() ? nullptr : &mapping)) {
      refuse(*error);
      return;
    }
  }
  auto end = builder.End();
  if (const auto* error = std::get_if<GivenError>(&end)) {
    refuse(*error);
    return;
  }
  output.Out(std::get<std::string>(end));
  output.Err(headers.notes + builder.Notes());
}

// The checks of --short-names and --names-out before anything is read.
void CheckNamesOut(const RepliesArguments& args) {
  if (args.short_names && args.from.empty())
    throw ToolFailure("--short-names: only with --from: it names the IDs of a table");
  if (args.names_out.empty()) return;
  if (!args.short_names) throw ToolFailure("--names-out: only with --short-names");
  if (NamesStandardOutput(args.names_out))
    throw ToolFailure("--names-out " + ShownArgument(args.names_out) +
                      ": standard output holds the replies");
  if (args.names_out == args.file)
    throw ToolFailure("--names-out " + ShownArgument(args.names_out) +
                      ": it is the user soil file the replies build");
  std::vector<std::string> inputs = args.from;
  inputs.push_back(args.file);
  RefuseOutputOverInput(args.names_out, inputs);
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
  CheckNamesOut(args);
  // Only a whole stream is written: never half of one that would build
  // half a file. A table of any length is held back in a temporary file,
  // its notes and warnings too, and the IDs' names; a refusal drops them
  // all.
  HeldBackReport output;
  HeldBackOutput mapping;
  TableProblems problems(args.most_errors, output);
  TableHeaders headers;
  MakeReplies(args, output, mapping, headers, problems);
  if (problems.errors() > 0) return kStatusFailed;
  // The names before the replies: a failure to write them leaves no
  // replies to build a file from.
  if (!args.names_out.empty())
    WriteWholeFileInBlocks(args.names_out, [&](const auto& write) {
      mapping.ReadBack([&](std::string_view block) {
        write(block);
        return true;
      });
    });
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
          "names, a measured value written over a fit or an estimate of the same key (their "
          "source column)")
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
  AddSheetOptions(*command, args->sheet, SheetKind::kMaterials, true);
  command->add_flag(
      "--short-names", args->short_names,
      "make a name of each lab ID longer than the four bytes a name holds: its first four bytes "
      "where no other ID begins with them, otherwise its first two and a number (P101, P102, "
      "..., at most 99 a prefix); an ID that is a name stays as it is; the ID follows a name "
      "made of it as a comment (P101 !id: P12-0-20)");
  command
      ->add_option("--names-out", args->names_out,
                   "with --short-names, write the IDs and their names as CSV (id,name) to FILE")
      ->type_name("FILE");
  AddRosettaMeanOption(*command, args->rosetta_mean);
  command
      ->add_option("--om-factor", args->om_factor,
                   "with --estimate, the ratio of organic matter to organic carbon that gives "
                   "each from the other: 1.724 (van Bemmelen) by default; 2 after Pribyl (2010), "
                   "who finds it nearer the truth in most soils; from 1.4 to 2.5")
      ->type_name("FACTOR");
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
