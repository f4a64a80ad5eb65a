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
