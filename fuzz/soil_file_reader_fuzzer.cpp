// Fuzzing the user soil file reader: arbitrary bytes read as a user soil
// file, with the checks of `user_soil_file check`, once at a time and once
// in pieces of varying size.
//
// The input: one control byte, then the file.
//   byte 0     the sizes of the pieces: 1 + b % 32, or the whole file when
//              b >= 0xf0
//
// Checked:
//   - nothing crashes, and every problem comes out as a diagnostic with a
//     message, a line no later than the file's last line plus one, in the
//     order of the lines;
//   - a material's values are those its field texts show: a number only
//     where a record stands and its field is no asterisks;
//   - reading in pieces gives exactly what reading at once gives, and
//     reading line by line (blocks as the program writes them not taken
//     at once) what reading at once gives, numbers and diagnostic kinds
//     and arguments included.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "soilfile/material_checks.h"
#include "soilfile/soil_file_reader.h"

namespace {

class RecordingSink final : public soil::SoilFileSink {
public:
  std::string trace;
  std::uint64_t last_line = 0;

  void OnMaterial(const soil::Material& material) override {
    trace += "material " + std::to_string(material.line) + "\n";
    for (const soil::FieldValue& field : material.fields) {
      if (field.number && (!field.present || field.asterisks)) std::abort();
      trace += field.text;
      trace += '|';
      if (field.number) trace += std::to_string(*field.number) + '|';
    }
    trace += '\n';
  }
  void OnDiagnostic(const soil::Diagnostic& diagnostic) override {
    if (diagnostic.message.empty() || diagnostic.line < last_line) std::abort();
    last_line = diagnostic.line;
    trace += std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ":" +
             std::to_string(static_cast<int>(diagnostic.severity)) + ":" +
             std::to_string(static_cast<int>(diagnostic.kind)) + ":" + diagnostic.message + "\n";
    for (const std::string& argument : diagnostic.arguments)
      trace += "[" + argument + "]";
  }
};

std::string Read(std::string_view file, std::size_t piece, std::uint64_t lines,
                 soil::ReadPath path = soil::ReadPath::kWholeBlocks, soil::ReadTricks tricks = {}) {
  RecordingSink sink;
  soil::MaterialChecks checks;
  soil::SoilFileReader reader(sink, &checks, {}, path, tricks);
  for (std::size_t at = 0; at < file.size(); at += piece)
    reader.Feed(file.substr(at, piece));
  reader.Finish();
  if (sink.last_line > lines + 1) std::abort();
  return sink.trace + (reader.SawRecordLine() ? "soil file\n" : "other\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::uint64_t lines = 0;
  for (char c : file)
    if (c == '\n') ++lines;
  std::size_t piece = data[0] >= 0xf0 ? file.size() + 1 : 1 + data[0] % 32;
  const std::string whole = Read(file, file.size() + 1, lines);
  if (whole != Read(file, piece, lines)) std::abort();
  if (whole != Read(file, file.size() + 1, lines, soil::ReadPath::kLineByLine)) std::abort();
  // The speed tricks off, and the other code of the block match.
  const soil::VectorCode other = soil::BestVectorCode() == soil::VectorCode::kAvx2
                                     ? soil::VectorCode::kPortable
                                     : soil::BestVectorCode();
  if (whole != Read(file, file.size() + 1, lines, soil::ReadPath::kWholeBlocks,
                    {.same_as_before = false, .block_match = other, .plain_decimals = false}))
    std::abort();
  return 0;
}
