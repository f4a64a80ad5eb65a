#include "tool/report_output.h"

#include "tool/output_file.h"
#include "tool/readable_number.h"

namespace soil::tool {

ReportFormat ReportFormatNamed(std::string_view name) {
  if (name == "csv") return ReportFormat::kCsv;
  if (name == "json") return ReportFormat::kJson;
  return ReportFormat::kTable;
}

std::string FieldRoundingWarning(const MaterialField& field, double value,
                                 const FieldRounding& rounded) {
  return FieldFitText(field, Readable(value), rounded);
}

std::string ReportFrame::Before(std::string_view csv_header) {
  const bool first = samples_++ == 0;
  switch (format_) {
  case ReportFormat::kTable:
    return first ? std::string() : std::string("\n");
  case ReportFormat::kCsv:
    return first ? std::string(csv_header) : std::string();
  case ReportFormat::kJson:
    return first ? "[\n" : ",\n";
  }
  return {};
}

std::string ReportFrame::End(std::string_view csv_header) const {
  switch (format_) {
  case ReportFormat::kTable:
    return {};
  case ReportFormat::kCsv:
    return samples_ == 0 ? std::string(csv_header) : std::string();
  case ReportFormat::kJson:
    return samples_ == 0 ? "[]\n" : "\n]\n";
  }
  return {};
}

void StreamedReport::Out(std::string_view bytes) {
  WriteOut(bytes);
}

void StreamedReport::Err(std::string_view line) {
  WriteErr(line);
}

void StreamedReport::Finish() {
  FinishOutput();
}

void StreamedReport::Fail(std::string_view line) {
  WriteErr(line);
}

void HeldBackReport::Finish() {
  out_.Release();
  err_.Release();
  FinishOutput();
}

void HeldBackReport::Fail(std::string_view line) {
  WriteErr(line);
}

} // namespace soil::tool
