// user_soil_file check FILE...: every problem of each file in the form
// compilers use (FILE:LINE:COLUMN: error: text), then a summary per file.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "schema/number_text.h"
#include "soilfile/material_checks.h"
#include "soilfile/rosetta_checks.h"
#include "tool/commands.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/soil_input.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

// Writes each diagnostic as it comes and counts them.
class CheckSink final : public SoilFileSink {
public:
  CheckSink(std::string shown, ReadingOutput& held) : shown_(std::move(shown)), held_(held) {}

  void OnMaterial(const Material& /*material*/) override { ++materials_; }
  void OnDiagnostic(const Diagnostic& diagnostic) override {
    AppendMessageLine(held_.out, shown_, diagnostic.line, diagnostic.column, diagnostic.severity,
                      diagnostic.message);
    ++counts_[static_cast<std::size_t>(diagnostic.severity)];
  }

  std::uint64_t count(Severity severity) const {
    return counts_[static_cast<std::size_t>(severity)];
  }
  std::string Summary() const {
    return shown_ + ": " + CountText(materials_, "material", "materials") + ", " +
           CountText(count(Severity::kError), "error", "errors") + ", " +
           CountText(count(Severity::kWarning), "warning", "warnings") + ", " +
           CountText(count(Severity::kNote), "note", "notes") + "\n";
  }

private:
  std::string shown_;
  ReadingOutput& held_;
  std::uint64_t materials_ = 0;
  std::array<std::uint64_t, 3> counts_{};
};

// The checks of every material, then, unless turned off, its hydraulic
// values against the Rosetta 3 estimate for its texture.
class AllChecks final : public MaterialCheck {
public:
  explicit AllChecks(bool texture_notes) : texture_notes_(texture_notes) {}
  void Check(const Material& material, std::vector<Diagnostic>& out) override {
    checks_.Check(material, out);
    if (texture_notes_) rosetta_.Check(material, out);
  }

private:
  bool texture_notes_;
  MaterialChecks checks_;
  RosettaChecks rosetta_;
};

int CheckFile(const std::string& name, bool strict, bool texture_notes, const ReadLimits& limits) {
  ReadingOutput held;
  CheckSink sink(ShownName(name), held);
  AllChecks checks(texture_notes);
  SoilFileReader reader(sink, &checks, limits);
  // A line too long is an error of its own; too many errors are told here.
  if (ReadSoilInput(name, reader, held) && reader.Stopped() == ReadStop::kTooManyErrors)
    WriteOut(StopMessage(name, reader) + "\n");
  WriteOut(sink.Summary());
  bool problems =
      sink.count(Severity::kError) > 0 || (strict && sink.count(Severity::kWarning) > 0);
  return problems ? kStatusProblems : kStatusClean;
}

} // namespace

void AddCheckCommand(CLI::App& app, ToolRun& run) {
  struct Options {
    std::vector<std::string> files;
    bool strict = false;
    ReadLimits limits;
    bool no_texture_notes = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(
      "check", "Report every problem of user soil files as FILE:LINE:COLUMN: error, "
               "warning or note");
  command->add_option("FILE", options->files, "user soil files; - is standard input")->required();
  command->add_flag("--strict", options->strict, "warnings count as problems (exit status 1)");
  command->add_flag("--no-texture-notes", options->no_texture_notes,
                    "no notes on a retention curve or Ks far from the Rosetta 3 estimate for "
                    "the material's texture and density");
  AddReadLimitOptions(*command, options->limits);
  command->callback([options, &run] {
    RequireStandardOutput();
    for (const std::string& name : options->files) {
      try {
        run.Report(CheckFile(name, options->strict, !options->no_texture_notes, options->limits));
      } catch (const ToolFailure& failure) {
        WriteErr(failure.Line());
        run.Report(kStatusFailed);
      }
    }
  });
}

} // namespace soil::tool
