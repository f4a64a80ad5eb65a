// What the commands that report on the samples of a table (fit, estimate)
// share: the report's formats, the warning for a value whose field does not
// show it as it is, and where the report and its messages go as they are
// made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "schema/field_rounding.h"
#include "schema/material_fields.h"
#include "tool/held_back_output.h"

namespace soil::tool {

/// One block per sample (table), the replies --from table of the values
/// rounded to the file's fields (CSV), or everything known (JSON).
enum class ReportFormat { kTable, kCsv, kJson };

/// The format a --format names: "table", "csv" or "json" (the option takes
/// no other word; any other is the table).
ReportFormat ReportFormatNamed(std::string_view name);

/// The warning for a value whose field does not show it as it is: too
/// wide, rounded to 0, or rounded out of the field's range.
std::string FieldRoundingWarning(const MaterialField& field, double value,
                                 const FieldRounding& rounded);

/// What frames the samples of a report, by its format: the blank line
/// between two blocks (table), the header row before the first row (CSV),
/// the brackets and commas of an array (JSON). A report's own text for a
/// sample goes after Before.
class ReportFrame {
public:
  explicit ReportFrame(ReportFormat format) : format_(format) {}

  ReportFormat format() const { return format_; }
  /// What comes before the next sample; `csv_header` is the CSV's header row.
  std::string Before(std::string_view csv_header);
  /// What comes after the last sample.
  std::string End(std::string_view csv_header) const;

private:
  ReportFormat format_;
  std::uint64_t samples_ = 0;
};

/// Where a report and its messages go as a command makes them.
class ReportOutput {
public:
  virtual ~ReportOutput() = default;
  /// Appends to the report (standard output).
  virtual void Out(std::string_view bytes) = 0;
  /// One message, FILE:LINE[:COLUMN]: SEVERITY: TEXT and its line end
  /// (standard error).
  virtual void Err(std::string_view line) = 0;
  /// The report is whole: written out, or a throw (ToolFailure) when it
  /// could not be.
  virtual void Finish() = 0;
  /// The command could not do its job: what it handed on and has not yet
  /// written is dropped, and `line` is the one message.
  virtual void Fail(std::string_view line) = 0;
};

/// The report to standard output and the messages to standard error, each
/// as it comes (fit, which reads its table whole before it reports).
class StreamedReport final : public ReportOutput {
public:
  void Out(std::string_view bytes) override;
  void Err(std::string_view line) override;
  void Finish() override;
  void Fail(std::string_view line) override;
};

/// The report and the messages held back (HeldBackOutput) until the run is
/// known to succeed, then written, the report first: a command that reads
/// its table a row at a time (estimate) and finds a problem in its last
/// row writes that problem alone, and nothing on standard output.
class HeldBackReport final : public ReportOutput {
public:
  void Out(std::string_view bytes) override { out_.Hold(bytes); }
  void Err(std::string_view line) override { err_.Hold(line); }
  void Finish() override;
  void Fail(std::string_view line) override;

private:
  HeldBackOutput out_{HeldStream::kOut};
  HeldBackOutput err_{HeldStream::kErr};
};

} // namespace soil::tool
