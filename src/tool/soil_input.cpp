#include "tool/soil_input.h"

#include <memory>

#include <CLI/CLI.hpp>

#include "soilfile/diagnostic_kinds.h"
#include "tool/byte_size.h"
#include "tool/input_file.h"
#include "tool/message_place.h"
#include "tool/output_file.h"
#include "tool/read_ahead.h"
#include "tool/tool_failure.h"

namespace soil::tool {

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// Output is held back no further than this: a file that says this much
// before its first line with "!" in column 23 is taken for what it says.
constexpr std::size_t kMostHeldBytes = 1024 * 1024;

} // namespace

void HandOn(ReadingOutput& held) {
  if (!held.out.empty()) WriteOut(held.out);
  if (!held.err.empty()) WriteErr(held.err);
  held.out.clear();
  held.err.clear();
}

void AddReadLimitOptions(CLI::App& command, ReadLimits& limits) {
  const ReadLimits defaults;
  command
      .add_option_function<std::string>(
          "--max-preamble",
          [&limits](const std::string& text) { limits.max_preamble = *ParseByteSize(text); },
          "Input with no line that has '!' in column 23 in its first SIZE bytes is not a user "
          "soil file (default " +
              ByteSizeText(defaults.max_preamble) + "; units KiB, MiB, GiB; 0: no limit)")
      ->type_name("SIZE")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return ParseByteSize(text) ? std::string() : "not a size in bytes: " + text;
          },
          "SIZE"));
  command
      .add_option("--max-errors", limits.max_errors,
                  "Stop reading after N errors (default " + std::to_string(defaults.max_errors) +
                      "; 0: no limit)")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
}

bool ReadSoilInput(const std::string& name, SoilFileReader& reader, ReadingOutput& held,
                   std::uint64_t read_ahead_after) {
  std::unique_ptr<InputFile> file = OpenInput(name);
  ReadAhead blocks(*file, kBlockBytes, read_ahead_after);
  bool released = false;
  for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next()) {
    reader.Feed(block);
    if (reader.Stopped() == ReadStop::kNoRecordLine) break;
    if (!released && (reader.SawRecordLine() || held.out.size() + held.err.size() > kMostHeldBytes))
      released = true;
    if (released) HandOn(held);
    if (reader.Stopped() != ReadStop::kNone) return true;
  }
  reader.Finish();
  if (!reader.SawRecordLine()) {
    if (released) HandOn(held);
    held = {};
    std::string message = ShownName(name) + ": not a user soil file (no line has '!' in column 23";
    if (reader.Stopped() == ReadStop::kNoRecordLine)
      message += " in its first " + ByteSizeText(reader.Limits().max_preamble) +
                 "; --max-preamble sets the limit";
    throw ToolFailure(message + ")");
  }
  HandOn(held);
  return false;
}

std::string StopMessage(const std::string& name, const SoilFileReader& reader) {
  return Place(ShownName(name), reader.StopLine(), 0) + ": " +
         (reader.Stopped() == ReadStop::kLineTooLong
              ? std::string(TextOf(DiagnosticKind::kLineTooLong).text)
              : std::string("too many errors; stopping (--max-errors sets the limit)"));
}

} // namespace soil::tool
