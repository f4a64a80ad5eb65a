// user_soil_file export FILE --format csv|json: one record per material for
// other programs; materials with errors are left out.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "soilfile/material_export.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/soil_input.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

enum class ExportFormat { kCsv, kJson };

class ExportSink final : public SoilFileSink {
public:
  ExportSink(ExportFormat format, ExportOptions options, std::string shown, ReadingOutput& held)
      : format_(format), options_(options), shown_(std::move(shown)), held_(held) {
    held_.out += format_ == ExportFormat::kCsv ? CsvHeader() : "[";
  }

  void OnMaterial(const Material& material) override {
    // A material with errors has had them told to OnDiagnostic already.
    if (material.has_errors) {
      held_.err += "user_soil_file: " + shown_ + ":" + std::to_string(material.line) +
                   ": the material has errors and is left out (user_soil_file check tells "
                   "them)\n";
      return;
    }
    if (format_ == ExportFormat::kCsv) {
      AppendCsvRow(held_.out, material, options_);
      return;
    }
    held_.out += exported_ == 0 ? "\n" : ",\n";
    held_.out += MaterialJson(material, options_)
                     .dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    ++exported_;
  }
  void OnDiagnostic(const Diagnostic& diagnostic) override {
    if (diagnostic.severity == Severity::kError) errors_ = true;
  }

  void End() {
    if (format_ == ExportFormat::kJson) held_.out += exported_ == 0 ? "]\n" : "\n]\n";
  }
  bool errors() const { return errors_; }

private:
  ExportFormat format_;
  ExportOptions options_;
  std::string shown_;
  ReadingOutput& held_;
  std::uint64_t exported_ = 0;
  bool errors_ = false;
};

} // namespace

void AddExportCommand(CLI::App& app, ToolRun& run) {
  struct Options {
    std::string file;
    std::string format;
    bool unknown_as_null = false;
    ReadLimits limits;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(
      "export", "Write the materials of a user soil file as CSV or JSON, leaving out those "
                "with errors");
  command->add_option("FILE", options->file, "a user soil file; - is standard input")->required();
  command->add_option("--format", options->format, "csv (RFC 4180, CR LF line ends) or json")
      ->required()
      ->check(CLI::IsMember({"csv", "json"}));
  command->add_flag("--unknown-as-null", options->unknown_as_null,
                    "999.0 (unknown; 999 as the classification) becomes an empty cell or null");
  AddReadLimitOptions(*command, options->limits);
  command->callback([options, &run] {
    RequireStandardOutput();
    ReadingOutput held;
    ExportFormat format = options->format == "json" ? ExportFormat::kJson : ExportFormat::kCsv;
    ExportSink sink(format, ExportOptions{options->unknown_as_null}, ShownName(options->file),
                    held);
    SoilFileReader reader(sink, nullptr, options->limits);
    if (ReadSoilInput(options->file, reader, held))
      throw ToolFailure(StopMessage(options->file, reader));
    sink.End();
    WriteOut(held.out);
    run.Report(sink.errors() ? kStatusProblems : kStatusClean);
  });
}

} // namespace soil::tool
