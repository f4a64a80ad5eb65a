// The problems of the tables a command reads (replies, estimate, fit), told
// as they are found: every bad cell, up to --max-errors (1,000 unless told;
// 0 for no limit), each error through the report's Fail, so that nothing
// else of the run comes out, and the notes and warnings of the tables with
// its other messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheets/lab_sheet.h"
#include "soilfile/soil_file_reader.h"
#include "tool/report_output.h"

namespace CLI {
class App;
}

namespace soil::tool {

/// The errors a command tells unless told otherwise: as many as the
/// reader of user soil files reads.
inline constexpr std::uint64_t kDefaultMostTableErrors = ReadLimits{}.max_errors;

/// Adds --max-errors N to `command` (replies, estimate, fit): the most
/// errors of its tables that are told before the reading stops.
void AddMaxTableErrorsOption(CLI::App& command, std::uint64_t& most);

class TableProblems {
public:
  /// `most` errors are told at most (0: no limit), through `output`.
  TableProblems(std::uint64_t most, ReportOutput& output) : most_(most), output_(output) {}

  /// One error at a place of the table `name` (as the command line names
  /// it): told, unless the limit is passed, when the line that says the
  /// reading stops is told instead; whether to read on.
  bool Error(const std::string& name, std::uint64_t line, std::uint64_t column,
             std::string_view text);
  /// The same for an error whose line is made already (with its line end).
  bool ErrorLine(std::string_view message, const std::string& name, std::uint64_t line);
  /// A note or a warning, with the run's other messages.
  void Notice(const std::string& name, const TableMessage& message);

  /// The sink for the readers of the table `name`.
  TableMessageSink SinkFor(std::string name);

  std::uint64_t errors() const { return errors_; }
  std::uint64_t warnings() const { return warnings_; }

private:
  std::uint64_t most_;
  ReportOutput& output_;
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  bool stopped_ = false;
};

} // namespace soil::tool
