// user_soil_file list FILE: one row per material, as an aligned table.
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "schema/classification_help.h"
#include "schema/name_cell.h"
#include "schema/utf8_text.h"
#include "soilfile/material_export.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/soil_input.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// The columns of the table after the line, the name and the classification:
// the main properties, each as wide as its field.
struct Column {
  std::string_view heading;
  std::string_view key;
};
constexpr Column kPropertyColumns[] = {
    {"BULK", "bulk_density"},
    {"POROSITY", "porosity"},
    {"KSAT", "saturated_hydraulic_conductivity"},
    {"THETA_S", "maximum_water_content"},
    {"SAND", "sand"},
    {"SILT", "silt"},
    {"CLAY", "clay"},
};

constexpr std::size_t kLineWidth = 7;
constexpr std::size_t kNameWidth = 4;
constexpr std::size_t kClassWidth = 5;

// The number of characters `text` shows (UTF-8 code points).
std::size_t ShownWidth(std::string_view text) {
  std::size_t width = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

void Cell(std::string& out, std::string_view text, std::size_t width, bool right) {
  std::size_t shown = ShownWidth(text);
  std::string padding(shown < width ? width - shown : 0, ' ');
  out += ' ';
  if (right) out += padding;
  out += text;
  if (!right) out += padding;
}

// A column with its field looked up and its width, once for the table.
struct ShownColumn {
  std::string_view heading;
  const MaterialField* field;
  std::size_t width;
};

ShownColumn ShownColumnOf(const Column& column) {
  const MaterialField* field = FieldOfKey(column.key);
  auto width = std::max(static_cast<std::size_t>(field->width()), column.heading.size());
  return {column.heading, field, width};
}

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string FieldShown(const FieldValue& value) {
  if (!value.present) return "-";
  std::string_view text = Trim(value.text);
  return text.empty() ? "-" : std::string(text);
}

class ListSink final : public SoilFileSink {
public:
  explicit ListSink(ReadingOutput& held) : held_(held) {
    for (std::size_t c = 0; c < columns_.size(); ++c)
      columns_[c] = ShownColumnOf(kPropertyColumns[c]);
    std::string& out = held_.out;
    out += ' ';
    Cell(out, "LINE", kLineWidth, true);
    Cell(out, "NAME", kNameWidth, false);
    Cell(out, "CLASS", kClassWidth, true);
    for (const ShownColumn& column : columns_)
      Cell(out, column.heading, column.width, true);
    out += "  TYPE\n";
  }

  void OnMaterial(const Material& material) override {
    std::string& out = held_.out;
    out += material.has_errors ? '*' : ' ';
    if (material.has_errors) with_errors_ = true;
    Cell(out, std::to_string(material.line), kLineWidth, true);
    Cell(out, ShownMaterialName(material), kNameWidth, false);
    const FieldValue& classification = material.fields[1];
    Cell(out, FieldShown(classification), kClassWidth, true);
    for (const ShownColumn& column : columns_)
      Cell(out, FieldShown(material[*column.field]), column.width, true);
    if (classification.number) {
      if (auto entry = FindClassification(static_cast<std::int32_t>(*classification.number))) {
        out += "  ";
        out += entry->description;
      }
    }
    out += '\n';
  }
  void OnDiagnostic(const Diagnostic& diagnostic) override {
    if (diagnostic.severity == Severity::kError) errors_ = true;
  }

  bool errors() const { return errors_; }
  bool with_errors() const { return with_errors_; }

private:
  ReadingOutput& held_;
  std::array<ShownColumn, std::size(kPropertyColumns)> columns_{};
  bool errors_ = false;
  bool with_errors_ = false;
};

} // namespace

void AddListCommand(CLI::App& app, ToolRun& run) {
  struct Options {
    std::string file;
    ReadLimits limits;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(
      "list", "List the materials of a user soil file as a table, marking those with errors");
  command->add_option("FILE", options->file, "a user soil file; - is standard input")->required();
  AddReadLimitOptions(*command, options->limits);
  command->callback([options, &run] {
    RequireStandardOutput();
    ReadingOutput held;
    ListSink sink(held);
    SoilFileReader reader(sink, nullptr, options->limits);
    if (ReadSoilInput(options->file, reader, held))
      throw ToolFailure(StopMessage(options->file, reader));
    if (sink.with_errors())
      WriteOut("* the material has errors: user_soil_file check " + ShownName(options->file) +
               " tells them\n");
    run.Report(sink.errors() ? kStatusProblems : kStatusClean);
  });
}

} // namespace soil::tool
